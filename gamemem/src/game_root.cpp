#include "gamemem/game_root.h"

#include "gamemem/layout/root.h"

namespace gamemem {

void mapModuleWindow(FakeAddressSpace& space, std::uint64_t moduleBase) {
  const std::uint64_t first = moduleBase + layout::module_image::catalogueFolder;
  const std::uint64_t end = moduleBase + layout::module_image::rootObjectPointer + 8;
  space.map(first, end - first);
}

GameRootObjects buildGameRoot(AddressSpace& space, std::uint64_t moduleBase) {
  GameRootObjects root;
  root.moduleBase = moduleBase;
  root.rootObject = space.allocate(layout::root_object::objectSize);
  root.networkTables = space.allocate(layout::network_tables::objectSize);
  root.sideTable = space.allocate(layout::side_table::objectSize);
  root.runtimeState = space.allocate(layout::runtime_state::objectSize);
  space.writeValue(root.rootObject + layout::root_object::networkTables, root.networkTables);
  space.writeValue(root.rootObject + layout::root_object::sideTable, root.sideTable);
  space.writeValue(root.rootObject + layout::root_object::runtimeState, root.runtimeState);
  space.writeValue(moduleBase + layout::module_image::rootObjectPointer, root.rootObject);
  return root;
}

}  // namespace gamemem
