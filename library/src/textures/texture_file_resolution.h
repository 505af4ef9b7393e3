#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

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

// The texture files of one capture. Thousands of signals show the same few files, and every
// look at the file system costs system calls, so each distinct file (source kind and relative
// paths below this capture's base folders) is looked for once; what a record receives is what
// resolveTextureFile would have written.
class TextureFileResolver {
public:
    TextureFileResolver(const std::filesystem::path& gameDir, const TextureCatalogue& catalogue)
        : gameDir_(gameDir), catalogue_(catalogue) {}

    void resolve(const TextureEntry& entry, SdkSignalTexture& record);

private:
    using FileKey = std::tuple<std::uint32_t, std::string, std::string>;

    const std::filesystem::path& gameDir_;
    const TextureCatalogue& catalogue_;
    std::map<FileKey, std::optional<std::string>> found_;
};

}  // namespace halvorne
