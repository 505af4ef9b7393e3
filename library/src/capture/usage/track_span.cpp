#include "capture/usage/track_span.h"

#include <algorithm>
#include <cmath>

#include "reading/game_bytes.h"
#include "reading/game_id.h"

namespace halvorne {
namespace {

bool isFraction(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

}  // namespace

bool appendTrackSpan(std::vector<SdkTrackSpan>& spans, std::uint64_t trackId,
                     std::span<const std::uint8_t> entry, std::size_t fractionOffset) {
    const auto trainId = loadField<std::uint64_t>(entry, 0);
    const auto first = loadField<double>(entry, fractionOffset);
    const auto second = loadField<double>(entry, fractionOffset + 8);
    if (!hasTag(trackId, IdTag::Track) || !hasTag(trainId, IdTag::Train) || !isFraction(first) ||
        !isFraction(second) || spans.size() >= kMaxTrackSpans) {
        return false;
    }
    spans.push_back(
        SdkTrackSpan{trainId, trackId, std::min(first, second), std::max(first, second)});
    return true;
}

}  // namespace halvorne
