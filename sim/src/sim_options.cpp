#include "sim_options.h"

#include <charconv>
#include <cmath>

namespace brannock {

const char* const kUsage =
    "usage: Brannock.exe [--world small|large|<key=value,...>] [--tick-ms N] [--describe FILE]\n"
    "                    [--run-seconds N] [--rebuild-seconds N] [--swap-seconds N]\n"
    "                    [--end-main-thread] [--thread-churn N]\n"
    "  --world            world to hold: small (default), large, or pairs of seed, tracks, "
    "signals,\n"
    "                     stations, trains, path, reservations, occupations (e.g. "
    "seed=3,tracks=2000)\n"
    "  --tick-ms N        animate every N milliseconds (default 100; 0 freezes the world)\n"
    "  --describe FILE    write the world as JSON once it is laid out\n"
    "  --run-seconds N    end after N seconds (default: run until SIGTERM or SIGINT)\n"
    "  --rebuild-seconds N  move a table or the root object elsewhere every N seconds (default 10; "
    "0 never)\n"
    "  --swap-seconds N   swap the states 9 and 10 of the two alternating signals every N seconds "
    "(default 3)\n"
    "  --end-main-thread  end the main thread once started, the world running on in another one "
    "(as\n"
    "                     a game whose main thread calls ExitThread)\n"
    "  --thread-churn N   keep N threads (up to 1000) coming and going beside the game's own, "
    "each\n"
    "                     ending 10 to 30 ms after it started; with --end-main-thread the world\n"
    "                     passes from thread to thread as often (default 0: none)\n";

namespace {

template <class Number>
bool parseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& arguments,
                                          std::string& error) {
    SimOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--end-main-thread") {
            options.endMainThread = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = "unknown option or missing value: " + option;
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        bool ok = true;
        if (option == "--world") {
            const auto size = gamemem::parseWorldSize(value, error);
            if (!size) return std::nullopt;
            options.world = *size;
        } else if (option == "--tick-ms") {
            ok = parseNumber(value, options.tickMs) && options.tickMs >= 0;
        } else if (option == "--describe") {
            options.describePath = value;
            ok = !value.empty();
        } else if (option == "--run-seconds") {
            ok = parseNumber(value, options.runSeconds) && std::isfinite(options.runSeconds) &&
                 options.runSeconds >= 0;
        } else if (option == "--rebuild-seconds") {
            ok = parseNumber(value, options.rebuildSeconds) &&
                 std::isfinite(options.rebuildSeconds) && options.rebuildSeconds >= 0;
        } else if (option == "--thread-churn") {
            ok = parseNumber(value, options.threadChurn) && options.threadChurn >= 0 &&
                 options.threadChurn <= kMostChurningThreads;
        } else if (option == "--swap-seconds") {
            ok = parseNumber(value, options.swapSeconds) && std::isfinite(options.swapSeconds) &&
                 options.swapSeconds > 0;
        } else {
            error = "unknown option: " + option;
            return std::nullopt;
        }
        if (!ok) {
            error = "unusable value for " + option + ": " + value;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace brannock
