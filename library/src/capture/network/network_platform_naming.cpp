#include "capture/network/network_platform_naming.h"

#include <cmath>
#include <optional>
#include <string>

#include "capture/network/network_names.h"

namespace halvorne {
namespace {

// The side facing open track decides which way the letter points.
char compassLetter(const PlatformEntry& entry, bool outsideIsLinkA) {
    if (std::fabs(entry.dy) >= std::fabs(entry.dx)) {
        return (entry.dy < 0) == outsideIsLinkA ? 'N' : 'S';
    }
    return (entry.dx < 0) == outsideIsLinkA ? 'E' : 'W';
}

// The number (and letter) of a confirmed numbered platform, or nothing when it cannot be
// given one.
std::optional<std::string> numberedName(const PlatformEntry& entry,
                                        const TrackStations& trackStations) {
    std::string text = std::to_string(std::uint64_t{entry.platformIndex} + 1);
    if (entry.linkA == 0 || entry.linkB == 0) {
        return text;
    }
    const std::uint64_t* stationA = trackStations.stationOf(entry.linkA);
    const std::uint64_t* stationB = trackStations.stationOf(entry.linkB);
    if (stationA == nullptr || stationB == nullptr) {
        return std::nullopt;
    }
    const bool outsideA = *stationA == 0;
    const bool outsideB = *stationB == 0;
    if (outsideA == outsideB) {
        return text;
    }
    if (!entry.directionKnown) {
        return std::nullopt;
    }
    text.push_back(compassLetter(entry, outsideA));
    return text;
}

}  // namespace

std::vector<SdkPlatform> namePlatforms(const std::vector<PlatformEntry>& entries,
                                       const TrackStations& trackStations) {
    std::vector<SdkPlatform> platforms;
    platforms.reserve(entries.size());
    for (const PlatformEntry& entry : entries) {
        SdkPlatform platform = entry.platform;
        if (entry.numbered && platform.flags == SdkPlatformFlag_NameValid) {
            const std::optional<std::string> name = numberedName(entry, trackStations);
            if (name) {
                copyPlatformName(*name, platform);
            } else {
                platform.flags = 0;
            }
        }
        if (platform.flags != SdkPlatformFlag_NameValid) {
            copyPlatformName({}, platform);
        }
        platform.reserved = 0;
        platforms.push_back(platform);
    }
    return platforms;
}

}  // namespace halvorne
