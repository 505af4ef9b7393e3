/*
 * Builds a texture file's path relative to the game root. The entry's source kind picks the
 * resources folder, the catalogue folder or, for any other kind, the workshop content folder of
 * workshopAppId, and relPathA and relPathB are appended.
 */
#include "gamemem/game_folder.h"

namespace gamemem {

std::string textureFileUnderRoot(const TextureFileEntry& entry, std::string_view workshopAppId) {
    std::string base;
    switch (entry.sourceKind) {
        case kTextureFromResources:
            base = kResourcesUnderRoot;
            break;
        case kTextureFromCatalogueFolder:
            base = kCatalogueFolderUnderRoot;
            break;
        default:
            base = std::string(kWorkshopContentUnderRoot) + "/" + std::string(workshopAppId);
            break;
    }
    return base + "/" + entry.relPathA + "/" + entry.relPathB;
}

}  // namespace gamemem
