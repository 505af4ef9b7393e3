#include "platform/paths.h"

#include <algorithm>

#include "platform/posix/utf8_codec.h"
#include "platform/wide_text.h"

namespace halvorne::platform {

std::filesystem::path pathFromWide(std::u16string_view wide) {
    std::string utf8;
    if (!wideToUtf8(wide, utf8)) return {};
    return std::filesystem::path(std::move(utf8));
}

std::filesystem::path relativePathFromWide(std::u16string_view wide) {
    std::string text = pathFromWide(wide).native();
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(std::move(text));
}

bool isAbsoluteLocalPath(const std::filesystem::path& path) {
    // POSIX leaves the meaning of a leading "//" to the system, so such a folder is refused.
    return path.has_root_directory() && !path.native().starts_with("//");
}

bool pathToUtf8(const std::filesystem::path& path, std::string& utf8) {
    if (!posix::decodeUtf8(path.native(), nullptr)) {
        utf8.clear();
        return false;
    }
    utf8 = path.native();
    return true;
}

}  // namespace halvorne::platform
