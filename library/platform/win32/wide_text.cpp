#include "platform/wide_text.h"

#include <windows.h>

#include <climits>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace halvorne::platform {

std::u16string utf8ToWide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > std::size_t(INT_MAX)) return {};
    const int length = int(utf8.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::u16string wide(std::size_t(units), u'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length,
                            reinterpret_cast<wchar_t*>(wide.data()), units) != units) {
        return {};
    }
    return wide;
}

bool wideToUtf8(std::u16string_view wide, std::string& utf8) {
    utf8.clear();
    if (wide.empty()) return true;
    if (wide.size() > std::size_t(INT_MAX)) return false;
    const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
    const int length = int(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, length, nullptr, 0,
                                          nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.resize(std::size_t(bytes));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, length, utf8.data(), bytes,
                            nullptr, nullptr) != bytes) {
        utf8.clear();
        return false;
    }
    return true;
}

}  // namespace halvorne::platform
