#pragma once
// The game's paged slot table: a 48-byte header, an array of page pointers and pages of
// 1 << shift fixed-size slots, each slot beginning with its game id.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "gamemem/address_space.h"
#include "gamemem/game_id.h"

namespace gamemem {

struct SlotTableShape {
    int shift = 6;                        // 1..16 for a valid table
    std::uint32_t minimumPages = 0;       // pages that exist even when no slot needs them
    std::uint32_t sparePagePointers = 0;  // capacity of the pointer array beyond the pages
    IdTag freeTag = IdTag::Free;  // how unused slots are marked: Free (all zero) or Tombstone
};

struct BuiltSlotTable {
    std::array<std::uint8_t, 48> header{};  // the bytes to place where the table's header lies
    std::uint64_t pagePointers = 0;         // address of the page-pointer array (0 without pages)
    std::vector<std::uint64_t> pages{};     // page addresses in page order
    int shift = 0;
    std::uint64_t slotSize = 0;

    // Address of a slot by its slot number; throws std::out_of_range past the last page.
    std::uint64_t slotAddress(std::uint32_t slotNumber) const;
};

// Pages are allocated in the space as slots are added and filled in place, so a table of a
// million slots costs no second copy.
class SlotTableBuilder {
public:
    SlotTableBuilder(AddressSpace& space, std::uint64_t slotSize, SlotTableShape shape = {});

    // Writes the slot's bytes (at most slotSize; the rest stays zero) at slot number
    // slotNumber; the bytes should begin with the slot's id.
    void add(std::uint32_t slotNumber, std::span<const std::uint8_t> slot);

    // Marks free slots, writes the page-pointer array and answers the table. Call once.
    BuiltSlotTable finish();

private:
    void ensurePages(std::uint32_t count);

    AddressSpace& space_;
    std::uint64_t slotSize_;
    SlotTableShape shape_;
    std::uint32_t pageSize_;
    std::vector<std::uint64_t> pages_{};
    std::vector<bool> used_{};
};

// Builds a whole table from plain slot descriptions, each placed at the slot number of its id,
// and writes the header at headerAddress. encode(space, slot, bytes) fills a zeroed slot image.
template <class Slot, class Encode>
BuiltSlotTable placeSlotTable(AddressSpace& space, std::uint64_t headerAddress,
                              std::uint64_t slotSize, const SlotTableShape& shape,
                              std::span<const Slot> slots, Encode encode) {
    SlotTableBuilder builder(space, slotSize, shape);
    Bytes image(slotSize);
    for (const Slot& slot : slots) {
        std::fill(image.begin(), image.end(), std::uint8_t{0});
        encode(space, slot, std::span<std::uint8_t>(image));
        builder.add(idSlotNumber(slot.id), image);
    }
    BuiltSlotTable table = builder.finish();
    space.writeBytes(headerAddress, table.header);
    return table;
}

}  // namespace gamemem
