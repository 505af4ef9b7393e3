/*
 * Resolves a signal's texture set in two steps: the set with the signal's own id, then the default
 * id that kindList holds at the signal's kind.
 */
#include "capture/textures/texture_catalogue_capture.h"

namespace halvorne {

const TextureSet* findTextureSet(const TextureCatalogue& catalogue, std::int32_t kind,
                                 std::uint64_t textureSetId) {
    if (const auto own = catalogue.sets.find(textureSetId); own != catalogue.sets.end()) {
        return &own->second;
    }
    // A negative or out-of-range kind has no default entry, so the fallback is skipped and the
    // answer is nullptr.
    if (kind < 0 || std::size_t(kind) >= catalogue.kindList.size() || catalogue.sets.empty()) {
        return nullptr;
    }
    const auto byKind = catalogue.sets.find(catalogue.kindList[std::size_t(kind)]);
    return byKind == catalogue.sets.end() ? nullptr : &byKind->second;
}

}  // namespace halvorne
