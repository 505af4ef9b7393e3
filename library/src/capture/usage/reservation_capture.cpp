/*
 * Collects the track spans reserved in the game's reservation sub-tables, swiss tables whose slots
 * each name a track and an array of entries. captureReservationsWith runs one ReservationAttempt
 * over every sub-table in turn, at a fixed stride from the runtime state, inside runOptionalStep.
 * For each sub-table, readSubTable walks the table with noteTrack checking slots; readTracks
 * batch-reads the noted entry arrays, rereads them with their slots, and appendSpans converts
 * them. The header and control bytes are reread last. The slot budget runs across all sub-tables
 * of one attempt, while noted tracks and pending spans reset per sub-table.
 */
#include "capture/usage/reservation_capture.h"

#include <algorithm>

#include "capture/optional_step.h"
#include "capture/usage/track_span.h"
#include "capture/usage/usage_layout.h"
#include "reading/game_array.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/read_buffer.h"
#include "reading/reread.h"
#include "reading/swiss_table.h"

namespace halvorne {
namespace {

namespace reservation_slot = usage_layout::reservation_slot;
namespace reservation_entry = usage_layout::reservation_entry;

// A slot's entry array may hold at most 0x80000 bytes of entries.
constexpr GameArrayRule kReservationArrayRule{.elementSize = reservation_entry::kSize,
                                              .maxCapacityBytes = 0x80000};

// The sub-tables together may not reserve more slots than this in one attempt.
constexpr std::uint64_t kSlotBudget = 1048576;

// A header of all zero fields is taken as a sub-table with nothing in it; readSubTable then
// succeeds without walking it.
bool isZeroHeader(const SwissTableHeader& header) {
    return header.control == 0 && header.slots == 0 && header.size == 0 && header.capacity == 0;
}

// A reserved track as its slot showed it: where its entries lie and how many there are.
struct ReservedTrack {
    std::uint64_t trackId = 0;
    std::uint64_t slotIndex = 0;
    // Game address of the slot's entry array.
    std::uint64_t entriesAddress = 0;
    // Entries in the array; always above 0, since empty arrays are not noted.
    std::uint64_t count = 0;
};

class ReservationAttempt {
public:
    ReservationAttempt(const GameReader& reader, std::vector<SdkTrackSpan>& spans)
        : reader_(reader), spans_(spans) {}

    bool readSubTable(std::uint64_t headerAddress) {
        SwissTableHeader header;
        if (!readValue(reader_.read, reader_.context, headerAddress, header)) {
            return false;
        }
        if (isZeroHeader(header)) {
            return true;
        }
        SwissTableCopy copy;
        // Reset per sub-table; spans_ keeps the spans of the sub-tables read earlier in the
        // attempt.
        tracks_.clear();
        pendingSpans_ = 0;
        const auto noteSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t index) {
            return noteTrack(slot, index);
        };
        // Order matters: the walk fills copy, readTracks reads the noted entries, and only then
        // are the header and the control bytes reread, so those rereads come after every read they
        // guard.
        if (!walkSwissTable(reader_.read, reader_.context, header, reservation_slot::kSize,
                            slotBudget_, noteSlot, copy) ||
            !readTracks(header, copy.slots) ||
            !rereadEquals(reader_.read, reader_.context, headerAddress, &header, sizeof header) ||
            !rereadEquals(reader_.read, reader_.context, header.control, copy.control.data(),
                          copy.control.size())) {
            return false;
        }
        // Charged only after the sub-table succeeded; for example, a budget of 1048576 with
        // sub-tables of capacity 512 and 1024 leaves 1047040 for the rest.
        slotBudget_ -= header.capacity;
        return true;
    }

private:
    // Checks a slot and notes its entries for reading; the span cap is applied here, before
    // anything is allocated for the entries.
    bool noteTrack(std::span<const std::uint8_t> slot, std::uint64_t index) {
        const auto trackId = loadField<std::uint64_t>(slot, reservation_slot::kTrack);
        const GameArray array = loadGameArray(slot, reservation_slot::kEntriesBegin);
        const std::optional<std::uint64_t> count = gameArrayCount(array, kReservationArrayRule);
        // The count must fit in the room kMaxTrackSpans leaves after the spans already appended
        // and those pending from this sub-table; for example, with a cap of 100, 90 appended and 6
        // pending, a slot of 5 entries fails.
        if (!hasTag(trackId, IdTag::Track) || !count ||
            *count > kMaxTrackSpans - spans_.size() - pendingSpans_) {
            return false;
        }
        // Empty arrays are not noted, so they get no read blocks.
        if (*count > 0) {
            tracks_.push_back(ReservedTrack{trackId, index, array.begin, *count});
            pendingSpans_ += *count;
        }
        return true;
    }

    // Reads the entries of every noted track in one batch, then reads them and the tracks'
    // slots again in another; every block must be read whole and be unchanged.
    bool readTracks(const SwissTableHeader& header, std::span<const std::uint8_t> slots) {
        // pendingSpans_ is the sum of the noted counts, so the tracks' entries pack end to end in
        // entries_.
        entries_.resize(pendingSpans_ * reservation_entry::kSize);
        entriesAgain_.resize(entries_.size());
        slotsAgain_.resize(tracks_.size() * reservation_slot::kSize);
        blocks_.clear();
        std::uint64_t offset = 0;
        for (const ReservedTrack& track : tracks_) {
            blocks_.push_back({track.entriesAddress, entries_.data() + offset,
                               track.count * reservation_entry::kSize});
            offset += track.count * reservation_entry::kSize;
        }
        // First batch: every noted track's entries into entries_.
        if (!reader_.readBlocks(blocks_)) {
            return false;
        }
        offset = 0;
        for (std::size_t k = 0; k < tracks_.size(); ++k) {
            const ReservedTrack& track = tracks_[k];
            // The first blocks are reused with their destinations moved to entriesAgain_, and slot
            // reread blocks are appended, so the second batch reads all entries again and then the
            // slots.
            blocks_[k].destination = entriesAgain_.data() + offset;
            offset += track.count * reservation_entry::kSize;
            blocks_.push_back({header.slots + track.slotIndex * reservation_slot::kSize,
                               slotsAgain_.data() + k * reservation_slot::kSize,
                               reservation_slot::kSize});
        }
        // One comparison covers every track's entries, since both buffers share the same packing.
        if (!reader_.readBlocks(blocks_) || entries_ != entriesAgain_) {
            return false;
        }
        for (std::size_t k = 0; k < tracks_.size(); ++k) {
            // Each reread slot must equal the copy the swiss table walk kept at the same index.
            if (!std::equal(slotsAgain_.begin() + k * reservation_slot::kSize,
                            slotsAgain_.begin() + (k + 1) * reservation_slot::kSize,
                            slots.begin() + tracks_[k].slotIndex * reservation_slot::kSize)) {
                return false;
            }
        }
        return appendSpans();
    }

    bool appendSpans() {
        const std::span<const std::uint8_t> entries(entries_);
        std::uint64_t offset = 0;
        for (const ReservedTrack& track : tracks_) {
            // offset runs on across tracks, matching the end-to-end packing of entries_.
            for (std::uint64_t i = 0; i < track.count; ++i, offset += reservation_entry::kSize) {
                if (!appendTrackSpan(spans_, track.trackId,
                                     entries.subspan(offset, reservation_entry::kSize),
                                     reservation_entry::kFirstFraction)) {
                    return false;
                }
            }
        }
        return true;
    }

    GameReader reader_;
    std::vector<SdkTrackSpan>& spans_;
    // Slots left for this attempt across all sub-tables.
    std::uint64_t slotBudget_ = kSlotBudget;
    std::vector<ReservedTrack> tracks_;
    std::uint64_t pendingSpans_ = 0;
    ReadBuffer entries_;
    ReadBuffer entriesAgain_;
    ReadBuffer slotsAgain_;
    std::vector<ReadBlock> blocks_;
};

}  // namespace

bool captureReservationsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                             std::vector<SdkTrackSpan>& spans) {
    return runOptionalStep(
        reader.read, reader.context, root, enabled, spans, [&](std::vector<SdkTrackSpan>& work) {
            ReservationAttempt attempt(reader, work);
            // The first sub-table that fails ends the whole attempt.
            for (std::uint64_t k = 0; k < usage_layout::kReservationTableCount; ++k) {
                // Sub-tables lie kReservationStride apart, starting at kReservations in the
                // runtime state.
                const std::uint64_t header = root.runtimeState + usage_layout::kReservations +
                                             k * usage_layout::kReservationStride;
                if (!attempt.readSubTable(header)) {
                    return false;
                }
            }
            return true;
        });
}

bool captureReservations(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                         std::vector<SdkTrackSpan>& spans) {
    // A reader whose readBatch is null.
    return captureReservationsWith(GameReader{read, nullptr, context}, root, enabled, spans);
}

}  // namespace halvorne
