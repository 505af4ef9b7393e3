/*
 * Lays out paged slot tables. SlotTableBuilder allocates fixed-size pages of slots on demand and
 * writes each added slot at its number's page and index. finish fills unused slots with
 * tombstones, allocates the array of page pointers and fills the header fields. BuiltSlotTable
 * keeps the page addresses so slotAddress can map a slot number back to memory. finish does not
 * write the header into the space; it returns the header bytes in the table.
 */
#include "gamemem/slot_table.h"

#include <stdexcept>

#include "gamemem/layout/containers.h"

namespace gamemem {

namespace layout_st = layout::slot_table;

namespace {

// Tombstoned slots carry junk after their id, as freed game objects do.
constexpr std::uint8_t kTombstoneFill = 0xCD;

}  // namespace

std::uint64_t BuiltSlotTable::slotAddress(std::uint32_t slotNumber) const {
    // The upper bits pick the page and the lower shift bits the index. With shift 4, slot 37 is
    // page 2, index 5, at pages[2] + 5 × slotSize.
    const std::uint64_t page = slotNumber >> shift;
    if (page >= pages.size()) {
        throw std::out_of_range("gamemem: slot number beyond the table's pages");
    }
    const std::uint64_t index = slotNumber & ((std::uint64_t{1} << shift) - 1);
    return pages[page] + index * slotSize;
}

SlotTableBuilder::SlotTableBuilder(AddressSpace& space, std::uint64_t slotSize,
                                   SlotTableShape shape)
    : space_(space),
      slotSize_(slotSize),
      shape_(shape),
      pageSize_(std::uint32_t{1} << shape.shift) {
    // Shifts from 0 to 24 allow 1 to 16,777,216 slots per page. Slots need at least 8 bytes to
    // hold the id that a tombstone carries.
    if (shape.shift < 0 || shape.shift > 24 || slotSize < 8) {
        throw std::invalid_argument("gamemem: unusable slot table shape");
    }
    ensurePages(shape.minimumPages);
}

void SlotTableBuilder::ensurePages(std::uint32_t count) {
    while (pages_.size() < count) {
        pages_.push_back(space_.allocate(std::uint64_t{pageSize_} * slotSize_));
        // used_ grows with pages_, one flag per slot, so it can be indexed directly by slot
        // number.
        used_.resize(used_.size() + pageSize_, false);
    }
}

void SlotTableBuilder::add(std::uint32_t slotNumber, std::span<const std::uint8_t> slot) {
    if (slot.size() > slotSize_) {
        throw std::invalid_argument("gamemem: slot bytes larger than the slot");
    }
    // Every page up to and including the slot's page is created, so a slot number far past the end
    // allocates all pages in between.
    ensurePages((slotNumber >> shape_.shift) + 1);
    const std::uint64_t address = pages_[slotNumber >> shape_.shift] +
                                  std::uint64_t{slotNumber & (pageSize_ - 1)} * slotSize_;
    space_.writeBytes(address, slot);
    // Adding the same number twice overwrites the earlier bytes. Slot bytes shorter than the slot
    // leave the slot's tail as allocated.
    used_[slotNumber] = true;
}

BuiltSlotTable SlotTableBuilder::finish() {
    BuiltSlotTable table;
    table.shift = shape_.shift;
    table.slotSize = slotSize_;
    table.pages = pages_;

    // With freeTag equal to Free, unused slots stay as allocated.
    if (shape_.freeTag != IdTag::Free) {
        Bytes freeSlot(slotSize_, kTombstoneFill);
        store(std::span<std::uint8_t>(freeSlot), layout_st::slotId, makeId(shape_.freeTag, 0));
        for (std::uint32_t slotNumber = 0; slotNumber < used_.size(); ++slotNumber) {
            if (!used_[slotNumber]) {
                space_.writeBytes(table.slotAddress(slotNumber), freeSlot);
            }
        }
    }

    // With 3 pages and 2 spare, the array takes 40 bytes: end is begin + 24 and capacity end is
    // begin + 40. With no pointers at all, begin, end and capacity end are all zero.
    const std::uint64_t pointerCapacity = pages_.size() + shape_.sparePagePointers;
    std::uint64_t begin = 0;
    if (pointerCapacity > 0) {
        begin = space_.allocate(pointerCapacity * 8);
        space_.write(begin, pages_.data(), pages_.size() * 8);
    }
    table.pagePointers = begin;

    std::span<std::uint8_t> header(table.header);
    store(header, layout_st::shift, static_cast<std::int32_t>(shape_.shift));
    store(header, layout_st::pageSize, pageSize_);
    store(header, layout_st::mask, pageSize_ - 1);
    store(header, layout_st::pagesBegin, begin);
    store(header, layout_st::pagesEnd, begin + pages_.size() * 8);
    store(header, layout_st::pagesCapacityEnd, begin + pointerCapacity * 8);
    return table;
}

}  // namespace gamemem
