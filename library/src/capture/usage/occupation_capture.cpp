/*
 * Turns the game's occupation container into track spans. OccupationReading::run reads the
 * container header first, then the parallel key and entry arrays, then the bucket array. It walks
 * the bucket chains through readOccupationChainsAhead. Last it rereads the header and all three
 * arrays, so the reading fails if any of them moved meanwhile. readOccupationTableWith runs one
 * such reading at the container's offset in the runtime state, and captureOccupationsWith hands
 * that to runOptionalStep together with the enabled flag.
 */
#include "capture/usage/occupation_capture.h"

#include <array>
#include <span>

#include "capture/optional_step.h"
#include "capture/usage/occupation_read_ahead.h"
#include "capture/usage/track_span.h"
#include "capture/usage/usage_layout.h"
#include "reading/game_array.h"
#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/read_buffer.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

namespace occupation_container = usage_layout::occupation_container;
namespace occupation_node = usage_layout::occupation_node;
namespace occupation_entry = usage_layout::occupation_entry;

// Size caps for the key and entry arrays and for the bucket count and chain nodes, so a corrupt
// header is refused instead of read.
constexpr GameArrayRule kKeyArrayRule{.elementSize = 8, .maxCapacityBytes = 0x800000};
constexpr GameArrayRule kOccupationArrayRule{.elementSize = occupation_entry::kSize,
                                             .maxCapacityBytes = 0x2000000};
constexpr std::uint64_t kMaxBuckets = 1048576;
constexpr std::size_t kMaxNodes = 1048576;

using Bytes = ReadBuffer;

// Reads `count` elements of `size` bytes at a game address (nothing for count 0).
bool readElements(ReadCallback read, void* context, std::uint64_t address, std::uint64_t count,
                  std::uint64_t size, Bytes& bytes) {
    // With count 0 the buffer is empty and no read is issued, so an empty array still succeeds.
    bytes.resize(count * size);
    return bytes.empty() || read(context, address, bytes.data(), bytes.size());
}

bool appendEntries(std::vector<SdkTrackSpan>& spans, std::uint64_t trackId,
                   std::span<const std::uint8_t> all) {
    // The walk sized each node's entries as count times occupation_entry::kSize (the entry rule's
    // element size), so every subspan here is a whole entry.
    for (std::size_t offset = 0; offset < all.size(); offset += occupation_entry::kSize) {
        if (!appendTrackSpan(spans, trackId, all.subspan(offset, occupation_entry::kSize),
                             occupation_entry::kFirstFraction)) {
            return false;
        }
    }
    return true;
}

// One reading of the container; it keeps every buffer it filled so the final rereads compare
// against exactly the bytes the spans came from.
class OccupationReading {
public:
    OccupationReading(const GameReader& reader, std::vector<SdkTrackSpan>& spans)
        : reader_(reader), read_(reader.read), context_(reader.context), spans_(spans) {}

    bool run(std::uint64_t containerAddress) {
        // The span only views header_, so taking it before the read is fine: it sees the bytes
        // once the read fills them.
        const std::span<const std::uint8_t> container(header_);
        if (!read_(context_, containerAddress, header_.data(), header_.size())) {
            return false;
        }
        keyArray_ = loadGameArray(container, occupation_container::kKeysBegin);
        entryArray_ = loadGameArray(container, occupation_container::kEntriesBegin);
        bucketArray_ = loadField<std::uint64_t>(container, occupation_container::kBuckets);
        const auto bucketCount =
            loadField<std::uint32_t>(container, occupation_container::kBucketCount);
        // readParallelArrays runs first, so its spans come before the chain spans; the bucket
        // count must lie in 1..kMaxBuckets before the bucket array is read.
        if (!readParallelArrays() || bucketCount < 1 || bucketCount > kMaxBuckets ||
            !isValidGamePointer(bucketArray_) ||
            !readElements(read_, context_, bucketArray_, bucketCount, 8, buckets_)) {
            return false;
        }
        if (!walkChains()) {
            return false;
        }
        // The rereads come after everything else, so each one is a later read of the game than the
        // read it checks; any difference fails the whole reading.
        return rereadEquals(read_, context_, containerAddress, header_.data(), header_.size()) &&
               rereadEquals(read_, context_, keyArray_.begin, keys_.data(), keys_.size()) &&
               rereadEquals(read_, context_, entryArray_.begin, entries_.data(), entries_.size()) &&
               rereadEquals(read_, context_, bucketArray_, buckets_.data(), buckets_.size());
    }

private:
    // The key array names the track of the entry at the same index; key 0 marks no entry.
    bool readParallelArrays() {
        const std::optional<std::uint64_t> keyCount = gameArrayCount(keyArray_, kKeyArrayRule);
        const std::optional<std::uint64_t> entryCount =
            gameArrayCount(entryArray_, kOccupationArrayRule);
        // The counts must match, because key i names the track of entry i; unequal arrays cannot
        // be paired.
        if (!keyCount || !entryCount || *keyCount != *entryCount ||
            !readElements(read_, context_, keyArray_.begin, *keyCount, 8, keys_) ||
            !readElements(read_, context_, entryArray_.begin, *entryCount, occupation_entry::kSize,
                          entries_)) {
            return false;
        }
        const std::span<const std::uint8_t> entries(entries_);
        for (std::uint64_t i = 0; i < *keyCount; ++i) {
            const auto trackId = loadField<std::uint64_t>(keys_, i * 8);
            // A zero key marks an unused index and yields no span.
            if (trackId != 0 && !appendTrackSpan(spans_, trackId,
                                                 entries.subspan(i * occupation_entry::kSize,
                                                                 occupation_entry::kSize),
                                                 occupation_entry::kFirstFraction)) {
                return false;
            }
        }
        return true;
    }

    bool walkChains() {
        const OccupationChainRule rule{.nodeSize = occupation_node::kSize,
                                       .entriesOffset = occupation_node::kEntriesBegin,
                                       .nextOffset = occupation_node::kNext,
                                       .entryRule = kOccupationArrayRule,
                                       .maxNodes = kMaxNodes};
        // The chains may add only as many entries as kMaxTrackSpans leaves after the spans already
        // in spans_; for example, if the arrays gave 10 spans, the chains get room for
        // kMaxTrackSpans minus 10.
        return readOccupationChainsAhead(
            reader_, rule, buckets_, kMaxTrackSpans - spans_.size(),
            [&](std::uint64_t track, std::span<const std::uint8_t> entries) {
                return appendEntries(spans_, track, entries);
            });
    }

    // The whole reader is kept for the chains' batch reads, and read_ and context_ for the single
    // reads and rereads.
    GameReader reader_;
    ReadCallback read_;
    void* context_;
    std::vector<SdkTrackSpan>& spans_;
    std::array<std::uint8_t, occupation_container::kHeaderSize> header_{};
    GameArray keyArray_;
    GameArray entryArray_;
    std::uint64_t bucketArray_ = 0;
    Bytes keys_;
    Bytes entries_;
    Bytes buckets_;
};

}  // namespace

bool readOccupationTableWith(const GameReader& reader, const GameRoot& root,
                             std::vector<SdkTrackSpan>& spans) {
    // Without a read callback nothing can be read, so the reading fails before touching spans.
    if (reader.read == nullptr) {
        return false;
    }
    OccupationReading reading(reader, spans);
    return reading.run(root.runtimeState + usage_layout::kOccupations);
}

bool readOccupationTable(ReadCallback read, void* context, const GameRoot& root,
                         std::vector<SdkTrackSpan>& spans) {
    // A reader whose readBatch is null.
    return readOccupationTableWith(GameReader{read, nullptr, context}, root, spans);
}

bool captureOccupationsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                            std::vector<SdkTrackSpan>& spans) {
    // Each run of the step reads the table afresh into the vector that runOptionalStep passes in.
    return runOptionalStep(reader.read, reader.context, root, enabled, spans,
                           [&](std::vector<SdkTrackSpan>& work) {
                               return readOccupationTableWith(reader, root, work);
                           });
}

bool captureOccupations(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                        std::vector<SdkTrackSpan>& spans) {
    // Same as captureOccupationsWith, through a reader with no batch form.
    return captureOccupationsWith(GameReader{read, nullptr, context}, root, enabled, spans);
}

}  // namespace halvorne
