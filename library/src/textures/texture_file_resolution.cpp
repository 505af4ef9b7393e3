#include "textures/texture_file_resolution.h"

#include <cstring>
#include <system_error>

#include "platform/paths.h"
#include "platform/wide_text.h"
#include "textures/safe_relative_path.h"
#include "textures/workshop_app_id.h"

namespace halvorne {
namespace {

namespace fs = std::filesystem;

enum TextureSource : std::uint32_t {
    ResourcesFolder = 0,
    CatalogueFolder = 1,
    WorkshopItem = 2,
};

std::optional<fs::path> baseFolder(const fs::path& gameDir, const std::u16string& catalogueFolder,
                                   const TextureEntry& entry) {
    switch (entry.sourceKind) {
        case ResourcesFolder:
            return gameDir / "resources";
        case CatalogueFolder:
            return platform::pathFromWide(catalogueFolder);
        case WorkshopItem:
            if (!isDecimalDigits(entry.relPathA)) {
                return std::nullopt;
            }
            return gameDir.parent_path().parent_path() / "workshop" / "content" / workshopAppId();
        default:
            return std::nullopt;
    }
}

std::optional<fs::path> weaklyCanonical(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return canonical;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::is_regular_file(status);
}

// The field keeps its last byte for the terminating NUL.
void writeTexturePath(const std::optional<std::string>& path, SdkSignalTexture& record) {
    if (!path || path->empty() || path->size() >= sizeof(record.texturePath)) {
        return;
    }
    std::memcpy(record.texturePath, path->c_str(), path->size() + 1);
    record.flags |= SdkSignalTextureFlag_FileExists;
}

}  // namespace

std::optional<std::string> resolveTexturePath(const fs::path& gameDir,
                                              const std::u16string& catalogueFolder,
                                              const TextureEntry& entry) {
    const fs::path relA = platform::relativePathFromWide(platform::utf8ToWide(entry.relPathA));
    const fs::path relB = platform::relativePathFromWide(platform::utf8ToWide(entry.relPathB));
    if (!isSafeRelativePath(relA) || !isSafeRelativePath(relB)) {
        return std::nullopt;
    }
    const std::optional<fs::path> base = baseFolder(gameDir, catalogueFolder, entry);
    if (!base || !platform::isAbsoluteLocalPath(*base)) {
        return std::nullopt;
    }
    const std::optional<fs::path> canonicalBase = weaklyCanonical(*base);
    if (!canonicalBase) {
        return std::nullopt;
    }
    const std::optional<fs::path> candidate = weaklyCanonical(*canonicalBase / relA / relB);
    if (!candidate || !isSafeRelativePath(candidate->lexically_relative(*canonicalBase)) ||
        !isRegularFile(*candidate)) {
        return std::nullopt;
    }
    std::string utf8;
    if (!platform::pathToUtf8(*candidate, utf8)) {
        return std::nullopt;
    }
    return utf8;
}

void resolveTextureFile(const fs::path& gameDir, const TextureCatalogue& catalogue,
                        const TextureEntry& entry, SdkSignalTexture& record) {
    writeTexturePath(resolveTexturePath(gameDir, catalogue.folder, entry), record);
}

void TextureFileResolver::resolve(const TextureEntry& entry, SdkSignalTexture& record) {
    FileKey key{entry.sourceKind, entry.relPathA, entry.relPathB};
    auto found = found_.find(key);
    if (found == found_.end()) {
        found =
            found_.emplace(std::move(key), resolveTexturePath(gameDir_, catalogue_.folder, entry))
                .first;
    }
    writeTexturePath(found->second, record);
}

}  // namespace halvorne
