#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "HalvorneSDK.h"

namespace halvorne {

// No step delivers more spans than this in one attempt.
inline constexpr std::uint64_t kMaxTrackSpans = 1048576;

// Appends the span of one reservation or occupation entry: the entry begins with its train id
// and holds the game's two fractions (float64) at fractionOffset and 8 bytes after it. The
// track must be a track id, the train a train id, both fractions finite and within [0, 1], and
// the list below its cap; otherwise nothing is appended and the answer is false.
bool appendTrackSpan(std::vector<SdkTrackSpan>& spans, std::uint64_t trackId,
                     std::span<const std::uint8_t> entry, std::size_t fractionOffset);

}  // namespace halvorne
