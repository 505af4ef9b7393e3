#pragma once

#include <cstddef>
#include <optional>

#include "registry/captured_snapshot.h"

namespace halvorne {

// The record lists of one released snapshot, kept empty with their storage for the next capture.
// A large world's snapshot runs to a hundred megabytes of records: building each capture into
// fresh storage makes the system fault in every page again, which costs more than filling them.
// At most one snapshot's lists are kept, and each keeps at most twice what the snapshot that
// last used it held (small lists excepted), so after one capture of a smaller world the storage
// of a larger one has been given back.
class SpareSnapshotStorage {
public:
    // Storage below this many bytes is always kept: trimming it would give back nothing worth
    // a later allocation.
    static constexpr std::size_t kAlwaysKeptBytes = std::size_t{1} << 20;

    // An empty snapshot, on the kept storage when there is some.
    CapturedSnapshot take();
    // Keeps the lists of a released snapshot, emptied, unless storage is kept already; the
    // snapshot's contents are dropped either way.
    void keep(CapturedSnapshot&& snapshot);
    // Takes back what a capture that failed took: its lists say nothing of what the next
    // capture needs, so none is trimmed.
    void putBack(CapturedSnapshot&& snapshot);
    // Frees whatever storage is kept.
    void drop() { spare_.reset(); }

private:
    std::optional<CapturedSnapshot> spare_;
};

}  // namespace halvorne
