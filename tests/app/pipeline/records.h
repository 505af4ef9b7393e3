#pragma once

// Small builders for library records, so that tests state only the fields that matter.

#include <HalvorneSDK.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace records {

inline std::uint64_t gameId(std::uint64_t tag, std::uint64_t slot) {
    return (tag << 48) | (slot << 16);
}

inline std::uint64_t trackId(std::uint64_t slot) { return gameId(SdkIdTag_Track, slot); }
inline std::uint64_t stationId(std::uint64_t slot) { return gameId(SdkIdTag_Station, slot); }
inline std::uint64_t trainId(std::uint64_t slot) { return gameId(SdkIdTag_Train, slot); }
inline std::uint64_t signalId(std::uint64_t slot) { return gameId(SdkIdTag_Signal, slot); }

template <std::size_t Size>
void setText(char (&field)[Size], std::string_view text) {
    // copy_n rather than memcpy: an empty view may carry a null pointer, which memcpy must
    // never be handed, even for zero bytes.
    std::memset(field, 0, Size);
    std::copy_n(text.data(), std::min(text.size(), Size - 1), field);
}

inline SdkTrain train(std::uint64_t id, std::string_view name = {}) {
    SdkTrain record{};
    record.id = id;
    setText(record.name, name);
    return record;
}

inline SdkTrain positionedTrain(std::uint64_t id, std::uint64_t track, double fraction,
                                std::int32_t direction, std::string_view name = {}) {
    SdkTrain record = train(id, name);
    record.flags = SdkTrainFlag_Positioned;
    record.track = track;
    record.fraction = fraction;
    record.direction = direction;
    return record;
}

inline SdkTrainService service(std::uint64_t train, std::uint32_t flags,
                               std::string_view lineName = {}) {
    SdkTrainService record{};
    record.train = train;
    record.flags = flags;
    setText(record.lineName, lineName);
    return record;
}

inline SdkTrainDetail detail(std::uint64_t train) {
    SdkTrainDetail record{};
    record.train = train;
    record.refIndex = -1;
    return record;
}

inline SdkTrack track(std::uint64_t id, std::uint64_t station = 0, double limit = 0.0) {
    return SdkTrack{id, station, limit};
}

inline SdkTrackNode node(std::uint64_t track, double x, double y) {
    return SdkTrackNode{track, 0, 0, x, y};
}

inline SdkStation station(std::uint64_t id, std::string_view name = {}) {
    SdkStation record{};
    record.id = id;
    setText(record.name, name);
    return record;
}

inline SdkPlatform platform(std::uint64_t track, std::uint64_t station,
                            std::string_view name = {}) {
    SdkPlatform record{};
    record.id = track;
    record.stationId = station;
    record.flags = name.empty() ? 0 : SdkPlatformFlag_NameValid;
    setText(record.name, name);
    return record;
}

inline SdkSignal signal(std::uint64_t id, std::uint64_t track,
                        std::uint32_t kind = SignalKind_OneWay, double fraction = 0.5,
                        std::int32_t direction = 1) {
    return SdkSignal{id, track, fraction, direction, kind};
}

inline SdkSignalState signalState(std::uint64_t signal, std::uint32_t flags, std::int32_t state = 0,
                                  std::string_view setKey = {}, std::string_view stateKey = {}) {
    SdkSignalState record{};
    record.signal = signal;
    record.flags = flags;
    record.state = state;
    setText(record.textureSetKey, setKey);
    setText(record.stateKey, stateKey);
    return record;
}

inline SdkSignalTexture signalTexture(std::uint64_t signal, std::uint32_t flags,
                                      std::string_view path = {}) {
    SdkSignalTexture record{};
    record.signal = signal;
    record.flags = flags;
    setText(record.texturePath, path);
    return record;
}

inline SdkTrackSpan span(std::uint64_t train, std::uint64_t track, double begin, double end) {
    return SdkTrackSpan{train, track, begin, end};
}

inline SdkLineStop lineStop(std::uint64_t track, std::uint32_t index) {
    SdkLineStop record{};
    record.track = track;
    record.index = index;
    return record;
}

}  // namespace records
