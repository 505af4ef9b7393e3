#include "capture/usage/reservation_capture.h"

#include "capture/optional_step.h"
#include "capture/usage/track_span.h"
#include "reading/game_array.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/reread.h"
#include "reading/swiss_table.h"

namespace halvorne {
namespace {

// Reservation sub-tables in the runtime state: 16 swiss-table headers, 0x88 bytes apart.
constexpr std::uint64_t kFirstSubTableOffset = 0xDE8;
constexpr std::uint64_t kSubTableStride = 0x88;
constexpr std::uint64_t kSubTableCount = 16;

// A slot: track id, then the track's array of reservation entries.
constexpr std::uint64_t kSlotSize = 32;
constexpr std::size_t kSlotEntriesOffset = 8;

// An entry: train id, a word not read, then the two fractions.
constexpr std::uint64_t kEntrySize = 32;
constexpr std::size_t kEntryFractionsOffset = 16;

constexpr GameArrayRule kEntryArrayRule{.elementSize = kEntrySize, .maxCapacityBytes = 0x80000};

// The sub-tables together may not reserve more slots than this in one attempt.
constexpr std::uint64_t kSlotBudget = 1048576;

bool isZeroHeader(const SwissTableHeader& header) {
    return header.control == 0 && header.slots == 0 && header.size == 0 && header.capacity == 0;
}

class ReservationAttempt {
public:
    ReservationAttempt(ReadCallback read, void* context, std::vector<SdkTrackSpan>& spans)
        : read_(read), context_(context), spans_(spans) {}

    bool readSubTable(std::uint64_t headerAddress) {
        SwissTableHeader header;
        if (!readValue(read_, context_, headerAddress, header)) {
            return false;
        }
        if (isZeroHeader(header)) {
            return true;
        }
        SwissTableCopy copy;
        const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t index) {
            return readSlot(slot, header.slots + index * kSlotSize);
        };
        if (!walkSwissTable(read_, context_, header, kSlotSize, slotBudget_, handleSlot, copy) ||
            !rereadEquals(read_, context_, headerAddress, &header, sizeof header) ||
            !rereadEquals(read_, context_, header.control, copy.control.data(),
                          copy.control.size())) {
            return false;
        }
        slotBudget_ -= header.capacity;
        return true;
    }

private:
    bool readSlot(std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        const auto trackId = loadField<std::uint64_t>(slot, 0);
        const GameArray array = loadGameArray(slot, kSlotEntriesOffset);
        const std::optional<std::uint64_t> count = gameArrayCount(array, kEntryArrayRule);
        if (!hasTag(trackId, GameTag::Track) || !count ||
            *count > kMaxTrackSpans - spans_.size()) {
            return false;
        }
        if (*count == 0) {
            return true;
        }
        entries_.assign(*count * kEntrySize, 0);
        if (!read_(context_, array.begin, entries_.data(), entries_.size()) ||
            !rereadEquals(read_, context_, array.begin, entries_.data(), entries_.size()) ||
            !rereadEquals(read_, context_, slotAddress, slot.data(), slot.size())) {
            return false;
        }
        const std::span<const std::uint8_t> entries(entries_);
        for (std::uint64_t i = 0; i < *count; ++i) {
            if (!appendTrackSpan(spans_, trackId, entries.subspan(i * kEntrySize, kEntrySize),
                                 kEntryFractionsOffset)) {
                return false;
            }
        }
        return true;
    }

    ReadCallback read_;
    void* context_;
    std::vector<SdkTrackSpan>& spans_;
    std::uint64_t slotBudget_ = kSlotBudget;
    std::vector<std::uint8_t> entries_;
};

}  // namespace

bool captureReservations(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                         std::vector<SdkTrackSpan>& spans) {
    return runOptionalStep(read, context, root, enabled, spans,
                           [&](std::vector<SdkTrackSpan>& work) {
                               ReservationAttempt attempt(read, context, work);
                               for (std::uint64_t k = 0; k < kSubTableCount; ++k) {
                                   const std::uint64_t header = root.runtimeState +
                                                                kFirstSubTableOffset +
                                                                k * kSubTableStride;
                                   if (!attempt.readSubTable(header)) {
                                       return false;
                                   }
                               }
                               return true;
                           });
}

}  // namespace halvorne
