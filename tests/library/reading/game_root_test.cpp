/*
 * Tests locateGameRoot, which follows the module image's root slot to the root object and reads
 * its network tables, side table and runtime state pointers. It also tests gameRootUnchanged,
 * which checks a located root against the game. Location either yields all five values or fails
 * with the output zeroed. The cases cover refused calls that read nothing, bad or unmapped
 * pointers, and a word that changes between the two passes the location makes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "fake_game_memory.h"
#include "gamemem/game_root.h"
#include "gamemem/layout/root.h"
#include "reading/game_root.h"

namespace halvorne {
namespace {

using gamemem::kFakeModuleBase;
using gamemem::readThroughAddressSpace;
namespace layout = gamemem::layout;

// A game whose root objects are in place; each case builds its own.
class GameRootTest : public ::testing::Test, protected testing::FakeGameRoot {
protected:
    // Defaults to the fake module base and an enabled lookup, so tests pass only what they vary.
    bool locate(GameRoot& root, std::uint64_t moduleBase = kFakeModuleBase, bool enabled = true) {
        return locateGameRoot(readThroughAddressSpace, &space, moduleBase, enabled, root);
    }

    // Builds a fresh, valid root in the same space and repoints the module's root slot at it,
    // undoing whatever a case corrupted.
    void rebuild() { objects = gamemem::buildGameRoot(space, kFakeModuleBase); }

    // Nonzero in every field, so a failed call is seen to clear the output rather than leave it as
    // it was.
    static GameRoot garbage() { return GameRoot{1, 2, 3, 4, 5}; }
};

TEST_F(GameRootTest, LocatesTheFiveValues) {
    GameRoot root;
    ASSERT_TRUE(locate(root));
    EXPECT_EQ(kFakeModuleBase, root.moduleBase);
    EXPECT_EQ(objects.rootObject, root.rootObject);
    EXPECT_EQ(objects.networkTables, root.networkTables);
    EXPECT_EQ(objects.sideTable, root.sideTable);
    EXPECT_EQ(objects.runtimeState, root.runtimeState);
}

TEST_F(GameRootTest, RefusedCallsZeroTheOutputWithoutReading) {
    struct Case {
        const char* name;
        std::uint64_t moduleBase;
        bool enabled;
        ReadCallback read;
    };
    const Case cases[] = {
        {"disabled", kFakeModuleBase, false, readThroughAddressSpace},
        {"no read routine", kFakeModuleBase, true, nullptr},
        {"module base too low", 0xFFFF, true, readThroughAddressSpace},
        {"module base too high", 0x7FFFFF000001, true, readThroughAddressSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRoot root = garbage();
        // Comparing read counts shows the refusal comes before any game memory is touched.
        const std::uint64_t readsBefore = space.readCount();
        EXPECT_FALSE(locateGameRoot(c.read, &space, c.moduleBase, c.enabled, root));
        EXPECT_EQ(GameRoot{}, root);
        EXPECT_EQ(readsBefore, space.readCount());
    }
}

TEST_F(GameRootTest, BadPointersFailTheLocation) {
    const std::uint64_t rootSlot = kFakeModuleBase + layout::module_image::rootObject;
    struct Case {
        const char* name;
        std::function<void()> corrupt;
    };
    const Case cases[] = {
        {"root pointer misaligned",
         [&] { space.writeValue<std::uint64_t>(rootSlot, objects.rootObject + 4); }},
        {"root pointer zero", [&] { space.writeValue<std::uint64_t>(rootSlot, 0); }},
        {"network tables zero",
         [&] {
             space.writeValue<std::uint64_t>(
                 objects.rootObject + layout::root_object::networkTables, 0);
         }},
        {"side table out of range",
         [&] {
             // 0x7FFFFFFF0000 is aligned but lies past the highest accepted pointer.
             space.writeValue<std::uint64_t>(objects.rootObject + layout::root_object::sideTable,
                                             0x7FFFFFFF0000);
         }},
        {"runtime state misaligned",
         [&] {
             space.writeValue<std::uint64_t>(objects.rootObject + layout::root_object::runtimeState,
                                             objects.runtimeState + 1);
         }},
        {"side table equal to runtime state",
         [&] {
             // Both pointers are valid alone; the location also refuses a side table that
             // coincides with the runtime state.
             space.writeValue<std::uint64_t>(objects.rootObject + layout::root_object::sideTable,
                                             objects.runtimeState);
         }},
        {"root object unmapped", [&] { space.unmap(objects.rootObject); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first confirms the rebuilt root locates, so the failure below comes from the
        // corruption alone.
        GameRoot before;
        ASSERT_TRUE(locate(before));
        c.corrupt();
        GameRoot root = garbage();
        EXPECT_FALSE(locate(root));
        EXPECT_EQ(GameRoot{}, root);
        rebuild();
    }
}

TEST_F(GameRootTest, AValueChangingBetweenThePassesFails) {
    // A second, complete root gives every word a valid replacement, so only the comparison of
    // the two passes can catch the change.
    const gamemem::GameRootObjects other = gamemem::buildGameRoot(space, kFakeModuleBase);
    const std::uint64_t rootSlot = kFakeModuleBase + layout::module_image::rootObject;
    space.writeValue<std::uint64_t>(rootSlot, objects.rootObject);
    struct Case {
        const char* name;
        std::uint64_t place;
        std::uint64_t replacement;
    };
    // Each pass reads these four words in this order.
    const Case cases[] = {
        {"root object", rootSlot, other.rootObject},
        {"network tables", objects.rootObject + layout::root_object::networkTables,
         other.networkTables},
        {"side table", objects.rootObject + layout::root_object::sideTable, other.sideTable},
        {"runtime state", objects.rootObject + layout::root_object::runtimeState,
         other.runtimeState},
    };
    // Case n changes its word after the nth read from then on, just after the first pass has read
    // it, so only the second pass sees the replacement.
    std::uint64_t readIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++readIndex;
        std::uint64_t original = 0;
        ASSERT_TRUE(space.read(c.place, &original, 8));
        space.changeValueAfterRead<std::uint64_t>(readIndex, c.place, c.replacement);
        GameRoot root = garbage();
        EXPECT_FALSE(locate(root));
        EXPECT_EQ(GameRoot{}, root);
        // Restoring the word and locating again shows the failure came from the change alone.
        space.writeValue<std::uint64_t>(c.place, original);
        ASSERT_TRUE(locate(root));
    }
}

TEST_F(GameRootTest, UnchangedRootIsConfirmedAndAMovedOneIsNot) {
    GameRoot root;
    ASSERT_TRUE(locate(root));
    EXPECT_TRUE(gameRootUnchanged(readThroughAddressSpace, &space, root));

    // A new runtime state object written into the root object stands for a root that moved after
    // it was located.
    const std::uint64_t moved = space.allocate(layout::runtime_state::objectSize);
    space.writeValue<std::uint64_t>(objects.rootObject + layout::root_object::runtimeState, moved);
    EXPECT_FALSE(gameRootUnchanged(readThroughAddressSpace, &space, root));
}

}  // namespace
}  // namespace halvorne
