/*
 * Uses the GameRootTest fixture to write signal states, the texture catalogue and the catalogue
 * folder, then reads each back by following pointers. The state table is found through an owner
 * pointer at runtimeState + 0x2200, and its slots are told apart by per-slot control bytes. The
 * catalogue is a chained hash at networkTables + 0xBB8 whose chains end at 0, and each node holds
 * a name string and a vector of 80-byte entries. A vector of kind values follows at 0xFC0, and the
 * folder is a wide string object inside the module image.
 */
#include "gamemem/signal_objects.h"

#include <gtest/gtest.h>

#include <map>

#include "read_back.h"

namespace gamemem {
namespace {

using namespace gamemem::testing;

using SignalObjectsTest = GameRootTest;

TEST_F(SignalObjectsTest, StateTableIsReachedThroughItsOwner) {
    const std::vector<SignalStateSlot> states = {{makeId(IdTag::Signal, 0), 9},
                                                 {makeId(IdTag::Signal, 1), 10},
                                                 {makeId(IdTag::Signal, 5), -3}};
    writeSignalStates(space, root, states);
    const auto owner = readBack<std::uint64_t>(space, root.runtimeState + 0x2200);
    const std::uint64_t header = owner + 0x378;
    // The header holds the control-byte array, the slot array, the size and the capacity, in that
    // order.
    const auto control = readBack<std::uint64_t>(space, header);
    const auto slots = readBack<std::uint64_t>(space, header + 8);
    const auto size = readBack<std::uint64_t>(space, header + 16);
    const auto capacity = readBack<std::uint64_t>(space, header + 24);
    ASSERT_EQ(size, states.size());
    const Bytes controlBytes = readBytes(space, control, capacity);
    std::map<std::uint64_t, std::int32_t> found;
    for (std::uint64_t i = 0; i < capacity; ++i) {
        // A control byte that is non-negative as a signed byte marks a filled slot. Each slot is
        // 16 bytes: the signal id, then the int32 state at +8.
        if (static_cast<std::int8_t>(controlBytes[i]) >= 0) {
            found[readBack<std::uint64_t>(space, slots + i * 16)] =
                readBack<std::int32_t>(space, slots + i * 16 + 8);
        }
    }
    // The filled-slot count must match the input, so no signal is missing or stored twice.
    ASSERT_EQ(found.size(), states.size());
    for (const SignalStateSlot& state : states) {
        SCOPED_TRACE(state.signal);
        EXPECT_EQ(found[state.signal], state.state);
    }
}

TEST_F(SignalObjectsTest, TextureCatalogueNodesEntriesAndKindListReadBackAtTheirOffsets) {
    const std::vector<TextureSetNode> sets = {
        {7, "Main", {{0, "signals", "main_0.png", 11}, {1, "pack", "main_1.png", 12}}},
        {2, std::string(127, 's'), {{2, "31415", "textures/dwarf.png", 0}}},
        {4, "Empty", {}},
    };
    const std::vector<std::uint64_t> kindList = {7, 2, 2, 4};
    // With 3 buckets, id 7 and id 4 share bucket 1 and id 2 goes to bucket 2.
    writeTextureCatalogue(space, root, sets, kindList, 3);

    const std::uint64_t header = root.networkTables + 0xBB8;
    const auto buckets = readBack<std::uint64_t>(space, header + 0x08);
    const auto bucketCount = readBack<std::uint64_t>(space, header + 0x10);
    EXPECT_EQ(readBack<std::uint64_t>(space, header + 0x18), sets.size());
    ASSERT_EQ(bucketCount, 3u);
    std::map<std::uint64_t, std::uint64_t> nodes;  // set id -> node address
    // The end marker is read only to assert that no catalogue chain ends at it.
    const auto endMarker = readBack<std::uint64_t>(space, buckets + bucketCount * 8);
    for (std::uint64_t b = 0; b < bucketCount; ++b) {
        for (auto node = readBack<std::uint64_t>(space, buckets + b * 8); node != 0;
             node = readBack<std::uint64_t>(space, node + 0x98)) {
            ASSERT_NE(node, endMarker) << "catalogue chains end at 0";
            const auto id = readBack<std::uint64_t>(space, node);
            EXPECT_EQ(id % bucketCount, b);
            nodes[id] = node;
        }
    }
    ASSERT_EQ(nodes.size(), sets.size());
    for (const TextureSetNode& set : sets) {
        SCOPED_TRACE(set.name);
        const std::uint64_t node = nodes[set.id];
        EXPECT_EQ(stringAt(space, node + 0x08, 1), textBytes(set.name));
        const auto begin = readBack<std::uint64_t>(space, node + 0x80);
        const auto end = readBack<std::uint64_t>(space, node + 0x88);
        // Begin, end and capacity form a triple, so the capacity pointer at 0x90 can never be
        // below end.
        EXPECT_GE(readBack<std::uint64_t>(space, node + 0x90), end);
        // Each entry is 80 bytes: the source kind at 0, string objects at 0x08 and 0x28, and the
        // entry value at 0x48.
        ASSERT_EQ((end - begin) / 80, set.entries.size());
        for (std::size_t i = 0; i < set.entries.size(); ++i) {
            const std::uint64_t entry = begin + i * 80;
            expectFields(space, entry,
                         {field("source kind", 0x00, set.entries[i].sourceKind),
                          field("entry value", 0x48, set.entries[i].entryValue)});
            EXPECT_EQ(stringAt(space, entry + 0x08, 1), textBytes(set.entries[i].relPathA));
            EXPECT_EQ(stringAt(space, entry + 0x28, 1), textBytes(set.entries[i].relPathB));
        }
    }

    const auto kindBegin = readBack<std::uint64_t>(space, root.networkTables + 0xFC0);
    const auto kindEnd = readBack<std::uint64_t>(space, root.networkTables + 0xFC8);
    EXPECT_GE(readBack<std::uint64_t>(space, root.networkTables + 0xFD0), kindEnd);
    // The kind list keeps duplicates and order, so 2 appears twice.
    ASSERT_EQ((kindEnd - kindBegin) / 8, kindList.size());
    for (std::size_t kind = 0; kind < kindList.size(); ++kind) {
        EXPECT_EQ(readBack<std::uint64_t>(space, kindBegin + kind * 8), kindList[kind]);
    }
}

TEST_F(SignalObjectsTest, CatalogueFolderIsAWideStringInTheImage) {
    const struct {
        const char* name;
        std::u16string folder;
    } cases[] = {{"inline", u"C:\\tex"}, {"heap", u"C:\\Jeux\\Brannock\\catalogue"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write into the same fixture. "C:\tex" is 6 units and stays inline, while the
        // longer path exceeds 7 units and needs a heap buffer.
        writeCatalogueFolder(space, kFakeModuleBase, c.folder);
        // No terminator is expected, because stringAt checks it and then strips it.
        Bytes expected(c.folder.size() * 2);
        std::memcpy(expected.data(), c.folder.data(), expected.size());
        EXPECT_EQ(stringAt(space, kFakeModuleBase + 0xB77D50, 2), expected);
    }
}

}  // namespace
}  // namespace gamemem
