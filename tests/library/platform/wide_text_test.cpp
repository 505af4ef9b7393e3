#include <gtest/gtest.h>

#include <string>

#include "platform/wide_text.h"

namespace halvorne::platform {
namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string wide;  // empty where the input must be refused
};

TEST(Utf8ToWide, ConvertsValidTextAndRefusesInvalidSequences) {
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "signal/red.png", u"signal/red.png"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"highest three-byte", "\xEF\xBF\xBD", u"\uFFFD"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"stray continuation", "a\x80", u""},
        {"overlong two bytes", "\xC0\xAF", u""},
        {"overlong C1", "\xC1\xBF", u""},
        {"overlong three bytes", "\xE0\x80\xAF", u""},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", u""},
        {"surrogate code point", "\xED\xA0\x80", u""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u""},
        {"F5 lead byte", "\xF5\x80\x80\x80", u""},
        {"FF byte", "red\xFF.png", u""},
        {"truncated at the end", "ab\xE2\x82", u""},
        {"lead byte followed by ascii", "\xC3(", u""},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
    }
}

TEST(WideToUtf8, RoundTripsValidTextAndRefusesUnpairedSurrogates) {
    struct WideCase {
        const char* name;
        std::u16string wide;
        bool valid;
    };
    const WideCase cases[] = {
        {"empty", u"", true},
        {"ascii", u"textures", true},
        {"bmp", u"\u00E9\u20AC\uFFFD", true},
        {"surrogate pair", u"a\U0001F600b", true},
        {"lone high surrogate at the end", std::u16string(u"a") + char16_t(0xD800), false},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"b", false},
        {"high surrogate before a letter", std::u16string(1, char16_t(0xDBFF)) + u"x", false},
        {"two high surrogates", std::u16string{char16_t(0xD800), char16_t(0xD800)}, false},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string utf8 = "left over";
        EXPECT_EQ(wideToUtf8(c.wide, utf8), c.valid);
        if (c.valid) {
            EXPECT_EQ(utf8ToWide(utf8), c.wide);
        } else {
            EXPECT_TRUE(utf8.empty());
        }
    }
}

}  // namespace
}  // namespace halvorne::platform
