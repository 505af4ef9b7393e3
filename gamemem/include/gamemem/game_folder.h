#pragma once
// Where the game's files lie below the store client's library folder (the "root"): the game in
// common/Brannock, workshop items in workshop/content/<workshop app id>/<item>.

#include <string>
#include <string_view>

#include "gamemem/signal_objects.h"

namespace gamemem {

inline constexpr std::string_view kGameFolderUnderRoot = "common/Brannock";
inline constexpr std::string_view kResourcesUnderRoot = "common/Brannock/resources";
inline constexpr std::string_view kCatalogueFolderUnderRoot = "common/Brannock/catalogue";
inline constexpr std::string_view kWorkshopContentUnderRoot = "workshop/content";

// The entry's texture file relative to the root, with '/' separators.
std::string textureFileUnderRoot(const TextureFileEntry& entry, std::string_view workshopAppId);

}  // namespace gamemem
