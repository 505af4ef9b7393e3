#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "reading/game_id.h"
#include "reading/read_callback.h"

namespace halvorne {

// Layout of the game's paged slot table header (48 bytes).
inline constexpr std::size_t kSlotTableHeaderSize = 48;
inline constexpr std::size_t kSlotTableShiftOffset = 4;
inline constexpr std::size_t kSlotTablePageSizeOffset = 8;
inline constexpr std::size_t kSlotTableMaskOffset = 16;
inline constexpr std::size_t kSlotTablePagesBeginOffset = 24;
inline constexpr std::size_t kSlotTablePagesEndOffset = 32;
inline constexpr std::size_t kSlotTablePagesCapacityOffset = 40;

// Caps that keep a corrupt header from making us allocate without bound.
inline constexpr std::uint64_t kSlotTableMaxPageArrayBytes = 8192;
inline constexpr std::uint64_t kSlotTableMaxSlots = 1048576;

// Called for every occupied slot in ascending slot number with the slot's bytes (a view into
// the page copy, valid only during the call) and the slot's address in the game. Returning
// false fails the whole table.
using SlotHandler =
    std::function<bool(std::span<const std::uint8_t> slot, std::uint64_t slotAddress)>;

// Called once, before the first page is read, with the number of slots the table's pages hold
// (within kSlotTableMaxSlots), so that a caller can size its list once for the occupied ones.
using SlotCapacityHandler = std::function<void(std::uint64_t slotCapacity)>;

// Reads a whole slot table, checking the header, every page pointer and every occupied slot's
// id, and finally that neither the header nor the page-pointer array changed meanwhile.
bool readSlotTable(ReadCallback read, void* context, std::uint64_t headerAddress,
                   std::uint64_t slotSize, IdTag tag, const SlotHandler& handler,
                   const SlotCapacityHandler& onCapacity = nullptr);

}  // namespace halvorne
