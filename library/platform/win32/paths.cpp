#include "platform/paths.h"

#include "platform/wide_text.h"

namespace halvorne::platform {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring nativeText(std::u16string_view wide) {
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

}  // namespace

std::filesystem::path pathFromWide(std::u16string_view wide) {
    return std::filesystem::path(nativeText(wide));
}

// Backslashes already separate path elements here.
std::filesystem::path relativePathFromWide(std::u16string_view wide) { return pathFromWide(wide); }

bool isAbsoluteLocalPath(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    const bool uncOrDevice = text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
    return path.has_root_name() && path.has_root_directory() && !uncOrDevice;
}

bool pathToUtf8(const std::filesystem::path& path, std::string& utf8) {
    const std::wstring& text = path.native();
    return wideToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), utf8);
}

}  // namespace halvorne::platform
