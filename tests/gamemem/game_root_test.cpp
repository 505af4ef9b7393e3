/*
 * Checks buildGameRoot on a fake space with the module window mapped. The pointer at the module's
 * rootObject offset must lead to a root object whose three fields hold the networkTables,
 * sideTable and runtimeState addresses the builder returned. Each must be an aligned user-range
 * pointer mapped for its object's full size. The second test checks that relocateRootObject moves
 * the root object, returns its old address, updates the image pointer, and keeps the same three
 * pointers in the new copy.
 */
#include "gamemem/game_root.h"

#include <gtest/gtest.h>

#include "gamemem/layout/root.h"
#include "read_back.h"

namespace gamemem {
namespace {

using testing::readBack;

// Accepts 8-aligned addresses between 0x10000 and 0x7FFFFFFEFFFF inclusive, the same range
// allocations are held to.
bool isValidGamePointer(std::uint64_t p) {
    return p >= 0x10000 && p <= 0x7FFFFFFEFFFF && p % 8 == 0;
}

TEST(GameRoot, RootPointerLeadsToTheThreeObjects) {
    FakeAddressSpace space;
    mapModuleWindow(space);
    const GameRootObjects root = buildGameRoot(space, kFakeModuleBase);

    const auto rootObject =
        readBack<std::uint64_t>(space, kFakeModuleBase + layout::module_image::rootObject);
    EXPECT_EQ(rootObject, root.rootObject);
    const struct {
        const char* name;
        std::uint64_t offset;
        std::uint64_t expected;
        std::uint64_t objectSize;
    } fields[] = {
        {"networkTables", layout::root_object::networkTables, root.networkTables,
         layout::network_tables::objectSize},
        {"sideTable", layout::root_object::sideTable, root.sideTable,
         layout::side_table::objectSize},
        {"runtimeState", layout::root_object::runtimeState, root.runtimeState,
         layout::runtime_state::objectSize},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        const auto pointer = readBack<std::uint64_t>(space, rootObject + field.offset);
        EXPECT_EQ(pointer, field.expected);
        EXPECT_TRUE(isValidGamePointer(pointer));
        EXPECT_TRUE(space.isMapped(pointer, field.objectSize));
    }
    EXPECT_NE(root.sideTable, root.runtimeState);
    // 32 bytes is a whole string object, whose size and capacity sit at 16 and 24.
    EXPECT_TRUE(space.isMapped(kFakeModuleBase + layout::module_image::catalogueFolder, 32));
}

}  // namespace
}  // namespace gamemem

namespace gamemem {
namespace {

TEST(GameRoot, RelocatedRootObjectLeadsToTheSameObjects) {
    FakeAddressSpace space;
    mapModuleWindow(space);
    GameRootObjects root = buildGameRoot(space, kFakeModuleBase);
    // relocateRootObject updates root in place, so the old addresses are kept in this copy.
    const GameRootObjects before = root;
    const std::uint64_t old = relocateRootObject(space, root);
    EXPECT_EQ(old, before.rootObject);
    EXPECT_NE(root.rootObject, before.rootObject);
    // This test uses literal offsets instead of the layout constants, so it checks these exact
    // image and object offsets.
    EXPECT_EQ(readBack<std::uint64_t>(space, kFakeModuleBase + 0xB81998), root.rootObject);
    const struct {
        const char* name;
        std::uint64_t offset;
        std::uint64_t expected;
    } fields[] = {{"networkTables", 0x540, before.networkTables},
                  {"sideTable", 0x5C0, before.sideTable},
                  {"runtimeState", 0x680, before.runtimeState}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(readBack<std::uint64_t>(space, root.rootObject + field.offset), field.expected);
    }
}

}  // namespace
}  // namespace gamemem
