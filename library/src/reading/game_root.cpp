/*
 * Finds the game's root by following pointers from the module image. The root object sits at a
 * fixed image offset, and the network tables, side table and runtime state sit at fixed offsets
 * inside it; each must be a valid game pointer. The chain is read twice and kept only when both
 * passes agree. gameRootUnchanged reruns the same location to check a root found earlier.
 */
#include "reading/game_root.h"

#include "reading/game_pointer.h"

namespace halvorne {
namespace {

bool readGamePointer(ReadCallback read, void* context, std::uint64_t address,
                     std::uint64_t& pointer) {
    return readValue(read, context, address, pointer) && isValidGamePointer(pointer);
}

bool readRootOnce(ReadCallback read, void* context, std::uint64_t moduleBase, GameRoot& root) {
    root.moduleBase = moduleBase;
    if (!readGamePointer(read, context, moduleBase + kRootObjectOffset, root.rootObject) ||
        !readGamePointer(read, context, root.rootObject + kNetworkTablesOffset,
                         root.networkTables) ||
        !readGamePointer(read, context, root.rootObject + kSideTableOffset, root.sideTable) ||
        !readGamePointer(read, context, root.rootObject + kRuntimeStateOffset, root.runtimeState)) {
        return false;
    }
    // A side table equal to the runtime state fails the pass.
    return root.sideTable != root.runtimeState;
}

}  // namespace

bool locateGameRoot(ReadCallback read, void* context, std::uint64_t moduleBase, bool enabled,
                    GameRoot& root) {
    root = GameRoot{};
    if (!enabled || read == nullptr || !isAcceptableModuleBase(moduleBase)) {
        return false;
    }
    GameRoot first;
    GameRoot second;
    if (!readRootOnce(read, context, moduleBase, first) ||
        !readRootOnce(read, context, moduleBase, second) || !(first == second)) {
        return false;
    }
    root = first;
    return true;
}

bool gameRootUnchanged(ReadCallback read, void* context, const GameRoot& expected) {
    GameRoot fresh;
    return locateGameRoot(read, context, expected.moduleBase, true, fresh) && fresh == expected;
}

}  // namespace halvorne
