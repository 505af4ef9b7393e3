/*
 * Writes the signal and texture structures. Texture-set nodes with their file entries form a
 * chained-hash catalogue whose header sits in the network-tables object. Signal states form a
 * swiss table reached through an owner object linked from the runtime state. The catalogue folder
 * is stored as a wide string in the module image. Each writer allocates strings, arrays and tables
 * in the space as it runs, so the root from buildGameRoot must exist first.
 */
#include "gamemem/signal_objects.h"

#include "gamemem/game_string.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/signals.h"

namespace gamemem {

namespace {

// What the game keeps in a node's bytes that the capture only compares on re-read.
constexpr std::uint8_t kOpaqueNodeFill = 0x3C;
// What the game keeps in the catalogue header's first word.
constexpr std::uint64_t kCatalogueLeadingWord = 0x0000'0000'5EED'CA7A;

}  // namespace

// Each entry is a fixed-size record at offset i × size. Its two paths become string objects, and
// long text for them is allocated in space.
Bytes encodeTextureEntries(AddressSpace& space, std::span<const TextureFileEntry> entries) {
    namespace f = layout::texture_entry;
    Bytes bytes(entries.size() * f::size);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::span<std::uint8_t> entry(bytes.data() + i * f::size, f::size);
        store(entry, f::sourceKind, entries[i].sourceKind);
        storeBytes(entry, f::relPathA, narrowString(space, entries[i].relPathA));
        storeBytes(entry, f::relPathB, narrowString(space, entries[i].relPathB));
        store(entry, f::entryValue, entries[i].entryValue);
    }
    return bytes;
}

// Each slot holds a signal followed by its state; the swiss table hashes the first 8 bytes of
// every slot as its key.
BuiltSwissTable writeSignalStates(AddressSpace& space, const GameRootObjects& root,
                                  std::span<const SignalStateSlot> states,
                                  std::optional<std::uint64_t> capacity) {
    namespace f = layout::signal_state_slot;
    std::vector<Bytes> slots;
    slots.reserve(states.size());
    for (const SignalStateSlot& state : states) {
        Bytes slot(f::size);
        store(std::span<std::uint8_t>(slot), f::signal, state.signal);
        store(std::span<std::uint8_t>(slot), f::state, state.state);
        slots.push_back(std::move(slot));
    }
    // A given capacity must be one less than a power of two and at least the number of states, or
    // buildSwissTable throws.
    BuiltSwissTable table = buildSwissTable(space, f::size, slots, capacity);
    const std::uint64_t owner = space.allocate(layout::signal_state_owner::objectSize);
    // Only the table header is copied into the owner; the control bytes and slots stay where
    // buildSwissTable placed them.
    space.writeBytes(owner + layout::signal_state_owner::table, table.header);
    space.writeValue(root.runtimeState + layout::runtime_state::signalStateOwner, owner);
    return table;
}

BuiltTextureCatalogue writeTextureCatalogue(AddressSpace& space, const GameRootObjects& root,
                                            std::span<const TextureSetNode> sets,
                                            std::span<const std::uint64_t> kindList,
                                            std::uint64_t bucketCount) {
    namespace node = layout::texture_set_node;
    std::vector<Bytes> nodes;
    nodes.reserve(sets.size());
    for (const TextureSetNode& set : sets) {
        Bytes bytes(node::size, 0);
        const std::span<std::uint8_t> view(bytes);
        store(view, node::id, set.id);
        storeBytes(view, node::name, narrowString(space, set.name));
        // The fill stops at entriesBegin, so the entries range written next is not overwritten.
        std::fill(bytes.begin() + node::opaqueBytes, bytes.begin() + node::entriesBegin,
                  kOpaqueNodeFill);
        // The entries array is placed first, and its addresses are then written into the node at
        // entriesBegin.
        placeArray(space, encodeTextureEntries(space, set.entries))
            .storeInto(view, node::entriesBegin);
        nodes.push_back(std::move(bytes));
    }
    BuiltTextureCatalogue catalogue;
    // Nodes are linked through the pointer at node::next and spread over bucketCount buckets. The
    // chain ending is left at its default here, unlike the train value table.
    catalogue.hash = buildChainedHash(
        space, {.nodeSize = node::size, .nextOffset = node::next, .bucketCount = bucketCount},
        nodes);

    namespace header = layout::texture_catalogue;
    const std::uint64_t headerAddress =
        root.networkTables + layout::network_tables::textureCatalogue;
    Bytes bytes(header::headerSize);
    store(std::span<std::uint8_t>(bytes), header::leadingWord, kCatalogueLeadingWord);
    store(std::span<std::uint8_t>(bytes), header::buckets, catalogue.hash.buckets);
    store(std::span<std::uint8_t>(bytes), header::bucketCount, bucketCount);
    // The element count equals the number of sets, which is the number of hashed nodes.
    store(std::span<std::uint8_t>(bytes), header::elementCount,
          static_cast<std::uint64_t>(sets.size()));
    space.writeBytes(headerAddress, bytes);

    // Kind values are copied as raw bytes in host byte order, 8 bytes per value.
    catalogue.kindList = placeArray(
        space, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kindList.data()),
                                             kindList.size() * 8));
    catalogue.kindList.writeTo(space, root.networkTables + layout::network_tables::kindList);
    return catalogue;
}

// The string object lands at catalogueFolder, the start of the window mapModuleWindow maps; a long
// folder name is allocated separately.
void writeCatalogueFolder(AddressSpace& space, std::uint64_t moduleBase,
                          std::u16string_view folder) {
    space.writeBytes(moduleBase + layout::module_image::catalogueFolder, wideString(space, folder));
}

}  // namespace gamemem
