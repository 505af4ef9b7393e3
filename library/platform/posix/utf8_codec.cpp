#include "platform/posix/utf8_codec.h"

#include <cstdint>

namespace halvorne::platform::posix {
namespace {

struct LeadByte {
    int continuationCount;  // -1: the byte cannot start a sequence
    char32_t initialBits;
    // The allowed range of the first continuation byte, which rules out overlong forms,
    // surrogates and code points above U+10FFFF.
    std::uint8_t firstMin;
    std::uint8_t firstMax;
};

LeadByte classify(std::uint8_t byte) {
    if (byte < 0x80) return {0, byte, 0, 0};
    if (byte < 0xC2) return {-1, 0, 0, 0};
    if (byte < 0xE0) return {1, char32_t(byte & 0x1Fu), 0x80, 0xBF};
    if (byte == 0xE0) return {2, 0, 0xA0, 0xBF};
    if (byte == 0xED) return {2, 0x0D, 0x80, 0x9F};
    if (byte < 0xF0) return {2, char32_t(byte & 0x0Fu), 0x80, 0xBF};
    if (byte == 0xF0) return {3, 0, 0x90, 0xBF};
    if (byte < 0xF4) return {3, char32_t(byte & 0x07u), 0x80, 0xBF};
    if (byte == 0xF4) return {3, 4, 0x80, 0x8F};
    return {-1, 0, 0, 0};
}

void appendUtf16(char32_t codePoint, std::u16string& wide) {
    if (codePoint < 0x10000) {
        wide.push_back(char16_t(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    wide.push_back(char16_t(0xD800 + (offset >> 10)));
    wide.push_back(char16_t(0xDC00 + (offset & 0x3FF)));
}

}  // namespace

bool decodeUtf8(std::string_view utf8, std::u16string* wide) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const LeadByte lead = classify(std::uint8_t(utf8[i]));
        if (lead.continuationCount < 0 ||
            utf8.size() - i - 1 < std::size_t(lead.continuationCount)) {
            return false;
        }
        char32_t codePoint = lead.initialBits;
        for (int k = 1; k <= lead.continuationCount; ++k) {
            const std::uint8_t byte = std::uint8_t(utf8[i + std::size_t(k)]);
            const std::uint8_t min = k == 1 ? lead.firstMin : 0x80;
            const std::uint8_t max = k == 1 ? lead.firstMax : 0xBF;
            if (byte < min || byte > max) return false;
            codePoint = (codePoint << 6) | (byte & 0x3Fu);
        }
        if (wide != nullptr) appendUtf16(codePoint, *wide);
        i += std::size_t(lead.continuationCount) + 1;
    }
    return true;
}

}  // namespace halvorne::platform::posix
