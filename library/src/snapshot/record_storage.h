#pragma once

#include <cstddef>
#include <vector>

#include "platform/memory.h"

namespace halvorne {

// Reserves a record list's final size at once, before any record is written, so that the list
// is never moved while it grows and its memory can be advised as one block.
template <typename Record>
void reserveRecords(std::vector<Record>& records, std::size_t count) {
    records.reserve(count);
    platform::adviseFilledWhole(records.data(), count * sizeof(Record));
}

// The same, with `count` zeroed records in place to be filled.
template <typename Record>
void sizeRecords(std::vector<Record>& records, std::size_t count) {
    reserveRecords(records, count);
    records.resize(count);
}

}  // namespace halvorne
