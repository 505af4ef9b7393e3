#pragma once

#include <cstdint>

#include "capture/textures/texture_catalogue_types.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// The game's signal texture catalogue: its texture sets, the default set per signal kind and
// the catalogue folder (left empty when it cannot be read, which does not fail the step).
// False, with the catalogue empty, when no consistent reading came out of three attempts or
// the game root is no longer the capture's.
bool captureTextureCatalogue(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                             TextureCatalogue& catalogue);

// The signal's texture set: the one with its own texture-set id, else its kind's default, else
// none (nullptr). The result points into the catalogue.
const TextureSet* findTextureSet(const TextureCatalogue& catalogue, std::int32_t kind,
                                 std::uint64_t textureSetId);

}  // namespace halvorne
