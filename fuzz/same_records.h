#pragma once

#include "registry/captured_snapshot.h"

namespace halvorne::fuzzing {

// True when two captures built byte-identical records: every list and per-train entry, and the
// header but for its capture time, which is the wall clock of each capture.
bool sameRecords(const CapturedSnapshot& a, const CapturedSnapshot& b);

}  // namespace halvorne::fuzzing
