#pragma once

#include <algorithm>
#include <string_view>

#include "HalvorneSDK.h"
#include "reading/game_string.h"

namespace halvorne {

// A station's own name is taken as it is, after a single read; platform names and names from
// the station-name table follow kConfirmedNameRule.
inline constexpr GameStringRule kStationOwnNameRule = kSingleReadNameRule;

// Names are at most 256 bytes, so they always fit the record's field with their NUL.
inline void copyPlatformName(std::string_view name, SdkPlatform& platform) {
    std::fill(std::begin(platform.name), std::end(platform.name), '\0');
    const std::size_t length = std::min(name.size(), sizeof platform.name - 1);
    std::copy_n(name.data(), length, platform.name);
}

}  // namespace halvorne
