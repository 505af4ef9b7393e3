/*
 * Reads the network's signal table through the shared slot-table reader, appending one SignalEntry
 * per occupied slot. The slot handler decodes each field and fails the whole table at the first
 * implausible slot, while the size hint reserves room beforehand.
 */
#include "capture/network/network_signals.h"

#include <cmath>
#include <span>

#include "capture/network/network_layout.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/slot_table.h"

namespace halvorne {
namespace {

namespace signal_slot = network_layout::signal_slot;

constexpr std::uint32_t kHighestSignalKind = 6;

}  // namespace

bool readSignals(ReadCallback read, void* context, std::uint64_t networkTables,
                 std::vector<SignalEntry>& signals) {
    const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t) {
        SignalEntry signal;
        signal.id = loadField<std::uint64_t>(slot, 0);
        signal.track = loadField<std::uint64_t>(slot, signal_slot::kTrack);
        signal.fraction = loadField<double>(slot, signal_slot::kFraction);
        signal.direction = loadField<std::int8_t>(slot, signal_slot::kDirection);
        signal.kind = loadField<std::uint32_t>(slot, signal_slot::kKind);
        signal.textureSetId = loadField<std::uint64_t>(slot, signal_slot::kTextureSetId);
        // A slot fails when its track id lacks the track tag, its fraction is not a finite value
        // in [0, 1], its direction is neither 1 nor -1, or its kind exceeds 6; a direction of 0 or
        // a fraction of 1.5 both return false.
        if (!hasTag(signal.track, IdTag::Track) || !std::isfinite(signal.fraction) ||
            signal.fraction < 0 || signal.fraction > 1 ||
            (signal.direction != 1 && signal.direction != -1) || signal.kind > kHighestSignalKind) {
            return false;
        }
        signals.push_back(signal);
        return true;
    };
    // Reserves on top of the current size, since the list may already hold entries.
    const auto sizeSignals = [&](std::uint64_t slots) { signals.reserve(signals.size() + slots); };
    return readSlotTable(read, context, networkTables + network_layout::kSignalTable,
                         signal_slot::kSlotSize, IdTag::Signal, handleSlot, sizeSignals);
}

}  // namespace halvorne
