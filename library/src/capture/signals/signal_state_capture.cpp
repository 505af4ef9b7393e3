/*
 * Captures the game's signal-state table as an optional step. Each attempt follows a pointer from
 * the runtime state to an owner object, copies the swiss table behind it, and accepts the copy
 * only if every part reads back the same. A duplicate or untagged signal id fails an attempt,
 * which runOptionalStep may then retry.
 */
#include "capture/signals/signal_state_capture.h"

#include <unordered_set>

#include "capture/optional_step.h"
#include "capture/signals/signal_layout.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"
#include "reading/swiss_table.h"

namespace halvorne {
namespace {

namespace signal_state_owner = signal_layout::signal_state_owner;
namespace signal_state_slot = signal_layout::signal_state_slot;

constexpr std::uint64_t kMaxCapacity = 0xFFFFF;

bool readStateTable(ReadCallback read, void* context, const GameRoot& root,
                    std::vector<SignalState>& states) {
    const std::uint64_t ownerAddress = root.runtimeState + signal_layout::kSignalStateOwner;
    std::uint64_t owner = 0;
    // A pointer that fails the game-pointer check ends the attempt before any table read.
    if (!readValue(read, context, ownerAddress, owner) || !isValidGamePointer(owner)) {
        return false;
    }
    const std::uint64_t headerAddress = owner + signal_state_owner::kTable;
    std::unordered_set<std::uint64_t> seen;
    const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t) {
        const auto signal = loadField<std::uint64_t>(slot, signal_state_slot::kSignal);
        // The set catches a signal appearing in two slots; e.g. a second slot with the same id
        // fails the attempt instead of yielding two states.
        if (!hasTag(signal, IdTag::Signal) || !seen.insert(signal).second) {
            return false;
        }
        states.push_back(
            SignalState{signal, loadField<std::int32_t>(slot, signal_state_slot::kState)});
        return true;
    };
    SwissTableCopy copy;
    // After the walk, the control bytes, the slots, the header and the owner pointer are reread in
    // that order. Any difference fails the attempt.
    return readSwissTable(read, context, headerAddress, signal_state_slot::kSize, kMaxCapacity,
                          handleSlot, copy) &&
           rereadEquals(read, context, copy.header.control, copy.control.data(),
                        copy.control.size()) &&
           rereadEquals(read, context, copy.header.slots, copy.slots.data(), copy.slots.size()) &&
           rereadEquals(read, context, headerAddress, &copy.header, sizeof copy.header) &&
           rereadEquals(read, context, ownerAddress, &owner, sizeof owner);
}

}  // namespace

bool captureSignalStates(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                         std::vector<SignalState>& states) {
    return runOptionalStep(
        read, context, root, enabled, states,
        [&](std::vector<SignalState>& work) { return readStateTable(read, context, root, work); });
}

}  // namespace halvorne
