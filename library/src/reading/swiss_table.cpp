#include "reading/swiss_table.h"

#include "reading/game_pointer.h"

namespace halvorne {
namespace {

constexpr bool isFullControlByte(std::uint8_t control) { return (control & 0x80) == 0; }

}  // namespace

bool swissTableHeaderAcceptable(const SwissTableHeader& header, std::uint64_t capacityLimit) {
    const std::uint64_t capacity = header.capacity;
    const bool capacityShaped = capacity != UINT64_MAX && ((capacity + 1) & capacity) == 0;
    return header.size <= capacity && capacityShaped && isValidGamePointer(header.control) &&
           capacity <= capacityLimit;
}

bool walkSwissTable(ReadCallback read, void* context, const SwissTableHeader& header,
                    std::uint64_t slotSize, std::uint64_t capacityLimit,
                    const SwissSlotHandler& handler, SwissTableCopy& copy) {
    copy = SwissTableCopy{header, {}, {}};
    if (read == nullptr || slotSize == 0 || !swissTableHeaderAcceptable(header, capacityLimit)) {
        return false;
    }
    if (header.capacity == 0) {
        return header.size == 0;
    }
    if (!isValidGamePointer(header.slots)) {
        return false;
    }
    copy.control.assign(header.capacity, 0);
    copy.slots.assign(header.capacity * slotSize, 0);
    if (!read(context, header.control, copy.control.data(), copy.control.size()) ||
        !read(context, header.slots, copy.slots.data(), copy.slots.size())) {
        return false;
    }
    const std::span<const std::uint8_t> slots(copy.slots);
    std::uint64_t full = 0;
    for (std::uint64_t i = 0; i < header.capacity; ++i) {
        if (!isFullControlByte(copy.control[i])) {
            continue;
        }
        ++full;
        if (!handler(slots.subspan(i * slotSize, slotSize), i)) {
            return false;
        }
    }
    return full == header.size;
}

bool readSwissTable(ReadCallback read, void* context, std::uint64_t headerAddress,
                    std::uint64_t slotSize, std::uint64_t capacityLimit,
                    const SwissSlotHandler& handler, SwissTableCopy& copy) {
    copy = SwissTableCopy{};
    SwissTableHeader header;
    if (read == nullptr || !readValue(read, context, headerAddress, header)) {
        return false;
    }
    return walkSwissTable(read, context, header, slotSize, capacityLimit, handler, copy);
}

}  // namespace halvorne
