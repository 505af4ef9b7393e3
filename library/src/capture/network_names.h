#pragma once

#include <algorithm>
#include <string_view>

#include "HalvorneSDK.h"
#include "reading/game_string.h"

namespace halvorne {

inline constexpr std::uint64_t kMaxNetworkNameLength = 256;
inline constexpr std::uint64_t kMaxNetworkNameCapacity = 4096;

// Platform names and names from the station-name table: the heap copy is read twice and no
// inner zero is allowed.
inline constexpr GameStringRule kConfirmedNameRule{.maxLength = kMaxNetworkNameLength,
                                                   .maxCapacity = kMaxNetworkNameCapacity,
                                                   .confirmHeapRead = true,
                                                   .rejectInnerZero = true};

// A station's own name is taken as it is, after a single read.
inline constexpr GameStringRule kStationOwnNameRule{.maxLength = kMaxNetworkNameLength,
                                                    .maxCapacity = kMaxNetworkNameCapacity,
                                                    .confirmHeapRead = false,
                                                    .rejectInnerZero = false};

// Names are at most 256 bytes, so they always fit the record's field with their NUL.
inline void copyPlatformName(std::string_view name, SdkPlatform& platform) {
    std::fill(std::begin(platform.name), std::end(platform.name), '\0');
    const std::size_t length = std::min(name.size(), sizeof platform.name - 1);
    std::copy_n(name.data(), length, platform.name);
}

}  // namespace halvorne
