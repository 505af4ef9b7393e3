#include "platform/wide_text.h"

#include "platform/posix/utf8_codec.h"

namespace halvorne::platform {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(char32_t codePoint, std::string& utf8) {
    if (codePoint < 0x80) {
        utf8.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        utf8.push_back(char(0xC0 | (codePoint >> 6)));
        utf8.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        utf8.push_back(char(0xE0 | (codePoint >> 12)));
        utf8.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        utf8.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        utf8.push_back(char(0xF0 | (codePoint >> 18)));
        utf8.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        utf8.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        utf8.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToWide(std::string_view utf8) {
    std::u16string wide;
    if (!posix::decodeUtf8(utf8, &wide)) wide.clear();
    return wide;
}

bool wideToUtf8(std::u16string_view wide, std::string& utf8) {
    utf8.clear();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t codePoint = wide[i];
        if (isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
            codePoint =
                0x10000 + ((char32_t(wide[i] - 0xD800) << 10) | char32_t(wide[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(wide[i]) || isLowSurrogate(wide[i])) {
            utf8.clear();
            return false;
        }
        appendUtf8(codePoint, utf8);
    }
    return true;
}

}  // namespace halvorne::platform
