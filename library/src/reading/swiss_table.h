#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "reading/read_callback.h"

namespace halvorne {

// The game's open-addressing hash table header (32 bytes).
struct SwissTableHeader {
    std::uint64_t control = 0;
    std::uint64_t slots = 0;
    std::uint64_t size = 0;
    std::uint64_t capacity = 0;
};
static_assert(sizeof(SwissTableHeader) == 32);

// What one read of a table saw, kept so that the use re-reads exactly what it needs.
struct SwissTableCopy {
    SwissTableHeader header;
    std::vector<std::uint8_t> control;
    std::vector<std::uint8_t> slots;
};

// Called for every full slot in index order with the slot's bytes and index. Returning false
// fails the table.
using SwissSlotHandler =
    std::function<bool(std::span<const std::uint8_t> slot, std::uint64_t index)>;

// The header checks every use shares; `capacityLimit` is the use's own cap.
bool swissTableHeaderAcceptable(const SwissTableHeader& header, std::uint64_t capacityLimit);

// Walks a table from a header the use already read: checks it, reads the control bytes and
// the slots in one read each, hands every full slot over, and requires the full-slot count to
// equal the header's size. The re-reads at the end are the use's.
bool walkSwissTable(ReadCallback read, void* context, const SwissTableHeader& header,
                    std::uint64_t slotSize, std::uint64_t capacityLimit,
                    const SwissSlotHandler& handler, SwissTableCopy& copy);

// Reads the header at `headerAddress` first, then walks the table.
bool readSwissTable(ReadCallback read, void* context, std::uint64_t headerAddress,
                    std::uint64_t slotSize, std::uint64_t capacityLimit,
                    const SwissSlotHandler& handler, SwissTableCopy& copy);

}  // namespace halvorne
