#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "HalvorneSDK.h"
#include "capture/textures/texture_catalogue_types.h"

namespace halvorne {

// The UTF-8 absolute path of the existing regular file that the entry names, or nothing. The
// file must lie strictly inside the base folder of the entry's source kind once both are in
// weakly canonical form, so that neither the game's data nor a symbolic link can lead outside.
std::optional<std::string> resolveTexturePath(const std::filesystem::path& gameDir,
                                              const std::u16string& catalogueFolder,
                                              const TextureEntry& entry);

// Writes the resolved path into the record's texturePath and sets its file flag; leaves the
// record untouched when there is no such file or its path does not fit the field.
void resolveTextureFile(const std::filesystem::path& gameDir, const TextureCatalogue& catalogue,
                        const TextureEntry& entry, SdkSignalTexture& record);

}  // namespace halvorne
