#pragma once
// The signal state table, the texture catalogue with its kind list and the catalogue folder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gamemem/array_range.h"
#include "gamemem/chained_hash.h"
#include "gamemem/game_id.h"
#include "gamemem/game_root.h"
#include "gamemem/swiss_table.h"

namespace gamemem {

struct SignalStateSlot {
    std::uint64_t signal = 0;
    std::int32_t state = 0;
};

enum TextureSource : std::uint32_t {
    kTextureFromResources = 0,
    kTextureFromCatalogueFolder = 1,
    kTextureFromWorkshop = 2,
};

struct TextureFileEntry {
    std::uint32_t sourceKind = kTextureFromResources;
    std::string relPathA{};
    std::string relPathB{};
    std::uint64_t entryValue = 0;
};

struct TextureSetNode {
    std::uint64_t id = 0;
    std::string name{};
    std::vector<TextureFileEntry> entries{};
};

struct BuiltTextureCatalogue {
    BuiltChainedHash hash{};
    ArrayRange kindList{};
};

Bytes encodeTextureEntries(AddressSpace& space, std::span<const TextureFileEntry> entries);

// Allocates the object that holds the state table, points runtimeState at it and fills the table.
BuiltSwissTable writeSignalStates(AddressSpace& space, const GameRootObjects& root,
                                  std::span<const SignalStateSlot> states,
                                  std::optional<std::uint64_t> capacity = std::nullopt);

// Writes the catalogue's hash header and kind list below networkTables; the element count is
// the number of sets.
BuiltTextureCatalogue writeTextureCatalogue(AddressSpace& space, const GameRootObjects& root,
                                            std::span<const TextureSetNode> sets,
                                            std::span<const std::uint64_t> kindList,
                                            std::uint64_t bucketCount);

// Writes the wide string object of the catalogue folder into the executable's image.
void writeCatalogueFolder(AddressSpace& space, std::uint64_t moduleBase,
                          std::u16string_view folder);

}  // namespace gamemem
