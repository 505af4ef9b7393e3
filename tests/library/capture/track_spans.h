/*
 * Puts track spans into a comparable form and builds the spans that test entries should produce.
 * fieldsOf turns captured SDK spans into (train, track, begin, end) tuples so whole lists can be
 * compared with ==. appendExpected adds the matching tuples for a list of held entries on one
 * track, with the lower fraction always first. someEntries makes repeatable entries for those
 * tests.
 */
#pragma once
// Spans in a comparable form, and the spans a description of the game's entries must give.

#include <algorithm>
#include <tuple>
#include <vector>

#include "HalvorneSDK.h"
#include "gamemem/game_id.h"
#include "gamemem/usage_objects.h"

namespace halvorne::testing {

using SpanFields = std::tuple<std::uint64_t, std::uint64_t, double, double>;

inline std::vector<SpanFields> fieldsOf(const std::vector<SdkTrackSpan>& spans) {
    std::vector<SpanFields> fields;
    for (const SdkTrackSpan& span : spans) {
        fields.emplace_back(span.train, span.track, span.begin, span.end);
    }
    return fields;
}

inline void appendExpected(std::vector<SpanFields>& spans, std::uint64_t track,
                           const std::vector<gamemem::HeldSpan>& entries) {
    for (const gamemem::HeldSpan& entry : entries) {
        // The two fractions may come in either order, so the expected span puts the smaller one
        // first. For example, first 0.7 and second 0.5 become begin 0.5 and end 0.7.
        spans.emplace_back(entry.train, track, std::min(entry.first, entry.second),
                           std::max(entry.first, entry.second));
    }
}

inline std::uint64_t trackId(std::uint32_t n) { return gamemem::makeId(gamemem::IdTag::Track, n); }
inline std::uint64_t trainId(std::uint32_t n) { return gamemem::makeId(gamemem::IdTag::Train, n); }

// Entries of a few trains with fractions in both orders.
inline std::vector<gamemem::HeldSpan> someEntries(std::uint32_t seed, std::size_t count) {
    std::vector<gamemem::HeldSpan> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Both fractions are tenths from 0.0 to 1.0, and their order varies with i. For seed 1:
        // i=0 gives a=7%11/10=0.7 and b=5/10=0.5; i=1 gives a=10/10=1.0 and b=12%11/10=0.1.
        const double a = double((seed * 7 + i * 3) % 11) / 10.0;
        const double b = double((seed * 5 + i * 7) % 11) / 10.0;
        // Each entry gets its own train id, seed+i, so no two entries in one call share a train.
        entries.push_back({trainId(std::uint32_t(seed + i)), a, b});
    }
    return entries;
}

}  // namespace halvorne::testing
