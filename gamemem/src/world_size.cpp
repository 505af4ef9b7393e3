#include <charconv>
#include <string>

#include "gamemem/world.h"

namespace gamemem {

namespace {

// Table capacities the generator stays within (slot tables hold at most 1,048,576 slots).
constexpr std::uint32_t kMaxTracks =
    990'000;  // with its free slots the track table stays within the cap
constexpr std::uint32_t kMaxSignals = 1'000'000;
constexpr std::uint32_t kMaxStations = 100'000;
constexpr std::uint32_t kMaxTrains = 100'000;
constexpr std::uint32_t kMaxPathLength = 16'384;
constexpr std::uint32_t kMaxSpans = 1'000'000;

bool parseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool assign(WorldSize& size, std::string_view key, std::uint64_t value) {
    if (key == "seed") {
        size.seed = value;
        return true;
    }
    std::uint32_t* field = key == "tracks"         ? &size.tracks
                           : key == "signals"      ? &size.signals
                           : key == "stations"     ? &size.stations
                           : key == "trains"       ? &size.trains
                           : key == "path"         ? &size.pathLength
                           : key == "reservations" ? &size.reservationSpans
                           : key == "occupations"  ? &size.occupationSpans
                                                   : nullptr;
    if (field == nullptr || value > 0xFFFF'FFFFu) {
        return false;
    }
    *field = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

WorldSize smallWorldSize() { return {}; }

WorldSize largeWorldSize() {
    return {.seed = 1,
            .tracks = 100'000,
            .signals = 50'000,
            .stations = 3'000,
            .trains = 5'000,
            .pathLength = 100,
            .reservationSpans = 100'000,
            .occupationSpans = 100'000};
}

std::optional<WorldSize> parseWorldSize(std::string_view text, std::string& error) {
    if (text == "small") return smallWorldSize();
    if (text == "large") return largeWorldSize();
    WorldSize size = smallWorldSize();
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        std::uint64_t value = 0;
        if (equals == std::string_view::npos || !parseNumber(pair.substr(equals + 1), value) ||
            !assign(size, pair.substr(0, equals), value)) {
            error = "unusable world setting \"" + std::string(pair) +
                    "\" (expected small, large or key=value pairs of seed, tracks, signals, "
                    "stations, trains, path, "
                    "reservations, occupations)";
            return std::nullopt;
        }
    }
    error = checkWorldSize(size);
    if (!error.empty()) return std::nullopt;
    return size;
}

std::string checkWorldSize(const WorldSize& size) {
    if (size.stations < 1 || size.tracks < size.stations * 4 + 8) {
        return "a world needs at least one station and at least 4 tracks per station plus 8";
    }
    if (size.trains < 6 || size.signals < 8) return "a world needs at least 6 trains and 8 signals";
    if (size.tracks > kMaxTracks || size.signals > kMaxSignals || size.stations > kMaxStations ||
        size.trains > kMaxTrains) {
        return "a world holds at most 990,000 tracks, 1,000,000 signals and 100,000 stations and "
               "trains";
    }
    if (size.pathLength < 2 || size.pathLength > kMaxPathLength || size.pathLength >= size.tracks) {
        return "a path holds 2 to 16,384 tracks and fewer than the world's tracks";
    }
    if (size.reservationSpans > kMaxSpans || size.occupationSpans > kMaxSpans) {
        return "a world holds at most 1,000,000 reservation and occupation spans";
    }
    return {};
}

}  // namespace gamemem
