/*
 * Lays out the game's root objects in an address space. buildGameRoot allocates the root object
 * and the three objects it points to. linkRootObject writes those pointers and stores the root's
 * address in the module image. relocateRootObject moves the root to a fresh block and relinks
 * everything. mapModuleWindow maps the module-image range these writes touch in a
 * FakeAddressSpace.
 */
#include "gamemem/game_root.h"

#include "gamemem/layout/root.h"

namespace gamemem {

void mapModuleWindow(FakeAddressSpace& space, std::uint64_t moduleBase) {
    const std::uint64_t first = moduleBase + layout::module_image::catalogueFolder;
    // The window ends just after the 8-byte root pointer at rootObject, so it reaches from the
    // catalogue-folder field through that pointer.
    const std::uint64_t end = moduleBase + layout::module_image::rootObject + 8;
    space.map(first, end - first);
}

namespace {

void linkRootObject(AddressSpace& space, const GameRootObjects& root) {
    space.writeValue(root.rootObject + layout::root_object::networkTables, root.networkTables);
    space.writeValue(root.rootObject + layout::root_object::sideTable, root.sideTable);
    space.writeValue(root.rootObject + layout::root_object::runtimeState, root.runtimeState);
    // The module-image pointer is written last; it is what makes the root reachable from the
    // module.
    space.writeValue(root.moduleBase + layout::module_image::rootObject, root.rootObject);
}

}  // namespace

GameRootObjects buildGameRoot(AddressSpace& space, std::uint64_t moduleBase) {
    GameRootObjects root;
    root.moduleBase = moduleBase;
    root.rootObject = space.allocate(layout::root_object::objectSize);
    root.networkTables = space.allocate(layout::network_tables::objectSize);
    root.sideTable = space.allocate(layout::side_table::objectSize);
    root.runtimeState = space.allocate(layout::runtime_state::objectSize);
    linkRootObject(space, root);
    return root;
}

// The old block is neither released nor cleared and still points at the same three objects; its
// address is handed back to the caller.
std::uint64_t relocateRootObject(AddressSpace& space, GameRootObjects& root) {
    const std::uint64_t old = root.rootObject;
    root.rootObject = space.allocate(layout::root_object::objectSize);
    linkRootObject(space, root);
    return old;
}

}  // namespace gamemem
