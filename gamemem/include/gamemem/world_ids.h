#pragma once
// How the generated world numbers its objects. Track slots leave every 21st slot free, so the
// track table always holds free slots between occupied ones.

#include <cstdint>

#include "gamemem/game_id.h"

namespace gamemem {

constexpr std::uint32_t trackSlotNumber(std::uint32_t index) { return index + index / 20; }
constexpr std::uint32_t trackIndexOfSlot(std::uint32_t slotNumber) {
    return slotNumber - slotNumber / 21;
}
// The low 16 bits carry a value of the game's own, which readers must not interpret.
constexpr std::uint64_t worldTrackId(std::uint32_t index) {
    return makeId(IdTag::Track, trackSlotNumber(index), static_cast<std::uint16_t>(index * 37u));
}
constexpr std::uint32_t worldTrackIndex(std::uint64_t trackId) {
    return trackIndexOfSlot(idSlotNumber(trackId));
}

}  // namespace gamemem
