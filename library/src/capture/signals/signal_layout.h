#pragma once

// The simulator's writer (gamemem/layout) describes this same layout on its own, on purpose:
// two independent descriptions let the tests catch an offset misread on either side, so the
// two share field names but never code.
//
// Where the game keeps its signals' states, for the one supported build.

#include <cstddef>
#include <cstdint>

namespace halvorne::signal_layout {

// Relative to GameRoot::runtimeState: a pointer to the object that holds the state table.
inline constexpr std::uint64_t kSignalStateOwner = 0x2200;

namespace signal_state_owner {
inline constexpr std::uint64_t kTable = 0x378;  // swiss table header
}  // namespace signal_state_owner

// A slot of the state table; its last four bytes are not read.
namespace signal_state_slot {
inline constexpr std::size_t kSignal = 0x00;
inline constexpr std::size_t kState = 0x08;  // int32
inline constexpr std::uint64_t kSize = 16;
}  // namespace signal_state_slot

}  // namespace halvorne::signal_layout
