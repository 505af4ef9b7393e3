#pragma once

#include <cstdint>

#include "reading/read_callback.h"

namespace halvorne {

// Where the game's tables hang; every capture step starts from here.
struct GameRoot {
    std::uint64_t moduleBase = 0;
    std::uint64_t rootObject = 0;
    std::uint64_t networkTables = 0;
    std::uint64_t sideTable = 0;
    std::uint64_t runtimeState = 0;

    friend bool operator==(const GameRoot&, const GameRoot&) = default;
};

// Game-image and root-object offsets of the one supported build.
inline constexpr std::uint64_t kRootObjectOffset = 0xB81998;
inline constexpr std::uint64_t kNetworkTablesOffset = 0x540;
inline constexpr std::uint64_t kSideTableOffset = 0x5C0;
inline constexpr std::uint64_t kRuntimeStateOffset = 0x680;

// Reads the root twice and answers true only when both passes agree; on false `root` is all
// zero.
bool locateGameRoot(ReadCallback read, void* context, std::uint64_t moduleBase, bool enabled,
                    GameRoot& root);

// The start and end check of every capture step: the root located afresh is the one given.
bool gameRootUnchanged(ReadCallback read, void* context, const GameRoot& expected);

}  // namespace halvorne
