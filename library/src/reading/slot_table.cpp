/*
 * Reads a paged slot table. A header gives a power-of-two page size and an array of page pointers,
 * and each page holds pageSize fixed-size slots whose first word is an id. decodeShape checks the
 * header's redundant fields and the pointer array's bounds. readSlotTable then reads the pointers,
 * reports the capacity, reads each page and lets visitPage hand every occupied slot to the
 * handler. Finally the header and pointer array are read again and must match, so a header or page
 * list that changed during the read fails it.
 */
#include "reading/slot_table.h"

#include <array>
#include <vector>

#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

struct SlotTableShape {
    std::uint32_t shift = 0;
    std::uint64_t pageSize = 0;
    std::uint64_t pagesBegin = 0;
    std::uint64_t pageCount = 0;
};

bool decodeShape(std::span<const std::uint8_t> header, SlotTableShape& shape) {
    const auto shift = loadField<std::int32_t>(header, kSlotTableShiftOffset);
    if (shift < 1 || shift > 16) {
        return false;
    }
    // The page size, its stored copy and the mask must agree: shift 4 gives page size 16 and mask
    // 15.
    const std::uint64_t pageSize = std::uint64_t{1} << shift;
    if (loadField<std::uint32_t>(header, kSlotTablePageSizeOffset) != pageSize ||
        loadField<std::uint32_t>(header, kSlotTableMaskOffset) != pageSize - 1) {
        return false;
    }
    const auto begin = loadField<std::uint64_t>(header, kSlotTablePagesBeginOffset);
    const auto end = loadField<std::uint64_t>(header, kSlotTablePagesEndOffset);
    const auto capacityEnd = loadField<std::uint64_t>(header, kSlotTablePagesCapacityOffset);
    if (begin > end || end > capacityEnd || capacityEnd - begin > kSlotTableMaxPageArrayBytes ||
        (end - begin) % 8 != 0 || (begin != end && !isValidGamePointer(begin))) {
        return false;
    }
    const std::uint64_t pageCount = (end - begin) / 8;
    if (pageCount * pageSize > kSlotTableMaxSlots) {
        return false;
    }
    shape = SlotTableShape{static_cast<std::uint32_t>(shift), pageSize, begin, pageCount};
    return true;
}

bool visitPage(std::span<const std::uint8_t> page, std::uint64_t pagePointer,
               std::uint64_t firstSlotNumber, std::uint64_t slotSize, IdTag tag,
               const SlotHandler& handler) {
    const std::uint64_t slotCount = page.size() / slotSize;
    for (std::uint64_t k = 0; k < slotCount; ++k) {
        const auto slot = page.subspan(k * slotSize, slotSize);
        const auto id = loadField<std::uint64_t>(slot, 0);
        // Free and tombstone slots are skipped. Every other slot must carry the table's tag and
        // its own slot number, where the first slot of page p is p << shift; with shift 4, slot 3
        // of page 2 is number 35.
        if (isFreeSlotId(id)) {
            continue;
        }
        if (!hasTag(id, tag) || gameIdSlotNumber(id) != firstSlotNumber + k ||
            !handler(slot, pagePointer + k * slotSize)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool readSlotTable(ReadCallback read, void* context, std::uint64_t headerAddress,
                   std::uint64_t slotSize, IdTag tag, const SlotHandler& handler,
                   const SlotCapacityHandler& onCapacity) {
    // Each slot starts with its 8-byte id, so smaller slots are refused.
    if (read == nullptr || slotSize < sizeof(std::uint64_t)) {
        return false;
    }
    std::array<std::uint8_t, kSlotTableHeaderSize> header{};
    SlotTableShape shape;
    if (!read(context, headerAddress, header.data(), header.size()) ||
        !decodeShape(header, shape)) {
        return false;
    }
    std::vector<std::uint64_t> pagePointers(shape.pageCount, 0);
    const std::uint64_t pointerBytes = shape.pageCount * sizeof(std::uint64_t);
    if (shape.pageCount > 0 &&
        !read(context, shape.pagesBegin, pagePointers.data(), pointerBytes)) {
        return false;
    }
    if (onCapacity) {
        onCapacity(shape.pageCount * shape.pageSize);
    }
    std::vector<std::uint8_t> page;
    for (std::uint64_t p = 0; p < shape.pageCount; ++p) {
        const std::uint64_t pagePointer = pagePointers[p];
        if (!isValidGamePointer(pagePointer)) {
            return false;
        }
        // Every page has the same size, so one buffer is sized once and reused.
        if (page.empty()) {
            page.assign(shape.pageSize * slotSize, 0);
        }
        if (!read(context, pagePointer, page.data(), page.size()) ||
            !visitPage(page, pagePointer, p << shape.shift, slotSize, tag, handler)) {
            return false;
        }
    }
    // With no pages pointerBytes is 0, and the second re-read reads nothing.
    return rereadEquals(read, context, headerAddress, header.data(), header.size()) &&
           rereadEquals(read, context, shape.pagesBegin, pagePointers.data(), pointerBytes);
}

}  // namespace halvorne
