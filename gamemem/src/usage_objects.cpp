/*
 * Writes usage data into the emulated address space. Reservation spans go into sixteen Swiss-table
 * sub-tables whose headers sit side by side in the runtime state. Occupation spans go into one
 * container: tracks with a single span are stored as parallel key and entry arrays, and tracks
 * with several spans become nodes of a chained hash. Each per-track entry array is placed first so
 * its range can be stored in the slot or node that points to it. Each header is written last, once
 * the addresses it records exist.
 */
#include "gamemem/usage_objects.h"

#include <stdexcept>

#include "gamemem/chained_hash.h"
#include "gamemem/game_id.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/usage.h"

namespace gamemem {

namespace {

// Lays the spans out back to back, one entrySize record each, storing the train and both fractions
// at the caller's field offsets. With entrySize 24, entry 2 covers bytes 48 to 71. An empty span
// list yields an empty buffer.
Bytes encodeSpans(std::span<const HeldSpan> entries, std::uint64_t entrySize,
                  std::uint64_t trainOffset, std::uint64_t firstOffset,
                  std::uint64_t secondOffset) {
    Bytes bytes(entries.size() * entrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::span<std::uint8_t> entry(bytes.data() + i * entrySize, entrySize);
        store(entry, trainOffset, entries[i].train);
        store(entry, firstOffset, entries[i].first);
        store(entry, secondOffset, entries[i].second);
    }
    return bytes;
}

}  // namespace

Bytes encodeReservationEntries(std::span<const HeldSpan> entries) {
    namespace f = layout::reservation_entry;
    return encodeSpans(entries, f::size, f::train, f::firstFraction, f::secondFraction);
}

Bytes encodeOccupationEntries(std::span<const HeldSpan> entries) {
    namespace f = layout::occupation_entry;
    return encodeSpans(entries, f::size, f::train, f::firstFraction, f::secondFraction);
}

// Sub-table k's header lies k strides past the first one. A k at or beyond the table count throws
// instead of returning an address past the block.
std::uint64_t reservationHeaderAddress(const GameRootObjects& root, unsigned k) {
    if (k >= layout::runtime_state::reservationTableCount) {
        throw std::out_of_range("gamemem: there are 16 reservation sub-tables");
    }
    return root.runtimeState + layout::runtime_state::reservations +
           k * layout::runtime_state::reservationStride;
}

BuiltSwissTable writeReservationTable(AddressSpace& space, const GameRootObjects& root, unsigned k,
                                      std::span<const TrackReservations> tracks,
                                      std::optional<std::uint64_t> capacity) {
    namespace f = layout::reservation_slot;
    std::vector<Bytes> slots;
    slots.reserve(tracks.size());
    for (const TrackReservations& track : tracks) {
        Bytes slot(f::size);
        store(std::span<std::uint8_t>(slot), f::track, track.track);
        // The entry array is placed before the slot is finished, because the slot stores its
        // range; the second argument adds room for spareEntries whole entries.
        const ArrayRange entries = placeArray(space, encodeReservationEntries(track.entries),
                                              track.spareEntries * layout::reservation_entry::size);
        entries.storeInto(slot, f::entriesBegin);
        slots.push_back(std::move(slot));
    }
    // The table is built only after every slot holds its entry range, and its header is then
    // copied to sub-table k's position.
    BuiltSwissTable table = buildSwissTable(space, f::size, slots, capacity);
    space.writeBytes(reservationHeaderAddress(root, k), table.header);
    return table;
}

std::array<BuiltSwissTable, 16> writeReservations(AddressSpace& space, const GameRootObjects& root,
                                                  std::span<const TrackReservations> tracks) {
    std::array<std::vector<TrackReservations>, 16> perTable;
    for (const TrackReservations& track : tracks) {
        // A track's sub-table comes from its id's slot number modulo 16, so the same track always
        // lands in the same sub-table.
        perTable[idSlotNumber(track.track) % 16].push_back(track);
    }
    std::array<BuiltSwissTable, 16> tables{};
    for (unsigned k = 0; k < 16; ++k) {
        if (perTable[k].empty()) {
            // A sub-table with no tracks still gets the header of a value-initialized table, so
            // all 16 header positions are written.
            space.writeBytes(reservationHeaderAddress(root, k), tables[k].header);
        } else {
            // No capacity is passed, so the declared default applies.
            tables[k] = writeReservationTable(space, root, k, perTable[k]);
        }
    }
    return tables;
}

BuiltOccupations writeOccupations(AddressSpace& space, const GameRootObjects& root,
                                  const OccupationContainer& container) {
    namespace header = layout::occupation_container;
    namespace node = layout::occupation_node;
    BuiltOccupations built;

    // Key i and entry i describe the same track: each key is the track id in 8 bytes at offset i *
    // 8, and the entries are encoded in the same order.
    Bytes keys(container.keyed.size() * 8);
    std::vector<HeldSpan> keyedEntries;
    for (std::size_t i = 0; i < container.keyed.size(); ++i) {
        store(std::span<std::uint8_t>(keys), i * 8, container.keyed[i].track);
        keyedEntries.push_back(container.keyed[i].entry);
    }
    built.keys = placeArray(space, keys);
    built.entries = placeArray(space, encodeOccupationEntries(keyedEntries));

    std::vector<Bytes> nodes;
    for (const TrackOccupations& track : container.chained) {
        Bytes bytes(node::size);
        store(std::span<std::uint8_t>(bytes), node::track, track.track);
        // Each node's entry array is placed before the node bytes go to the chain builder, which
        // links nodes through node::next into bucketCount buckets.
        placeArray(space, encodeOccupationEntries(track.entries))
            .storeInto(bytes, node::entriesBegin);
        nodes.push_back(std::move(bytes));
    }
    // The container keeps no end-marker bucket; the builder's extra last entry is simply unused.
    const BuiltChainedHash chains = buildChainedHash(
        space,
        {.nodeSize = node::size, .nextOffset = node::next, .bucketCount = container.bucketCount},
        nodes);
    built.buckets = chains.buckets;
    built.nodeAddresses = chains.nodeAddresses;

    // The header comes last because it records the addresses of the keys, entries and bucket
    // arrays placed above.
    Bytes bytes(header::headerSize);
    built.keys.storeInto(bytes, header::keysBegin);
    built.entries.storeInto(bytes, header::entriesBegin);
    store(std::span<std::uint8_t>(bytes), header::buckets, built.buckets);
    store(std::span<std::uint8_t>(bytes), header::bucketCount, container.bucketCount);
    space.writeBytes(root.runtimeState + layout::runtime_state::occupations, bytes);
    return built;
}

}  // namespace gamemem
