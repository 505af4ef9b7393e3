/*
 * Tests decoding of game string objects held as a StringObject copy, through readRemoteString and
 * readRemoteWideString (given only a length limit) and readGameString (given a GameStringRule).
 * Short text sits inside the object and long text in a heap block the object points to. The cases
 * show that a capacity of 15 narrow or 7 wide characters marks the inline form, and anything below
 * that is refused. A decode succeeds only when size, capacity, pointer and terminator agree with
 * no inner zero, and heap text is read a second time to confirm it did not change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gamemem/bytes.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_string.h"
#include "gamemem/layout/containers.h"
#include "reading/game_string.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::readThroughAddressSpace;
using gamemem::StringObject;
namespace string_layout = gamemem::layout::game_string;
using namespace std::string_literals;

// Loads the 64-bit field at a byte offset of the object, such as its heap pointer.
std::uint64_t field(const StringObject& object, std::size_t offset) {
    return gamemem::load<std::uint64_t>(std::span<const std::uint8_t>(object), offset);
}

// Returns a copy of the object with one 64-bit field overwritten, so malformed strings are built
// from valid ones.
StringObject withField(StringObject object, std::size_t offset, std::uint64_t value) {
    gamemem::store(std::span<std::uint8_t>(object), offset, value);
    return object;
}

// The build step places a string in the given space; an empty expected value means the read must
// fail.
struct NarrowCase {
    const char* name;
    std::function<StringObject(FakeAddressSpace&)> build;
    std::uint64_t maxLength;
    std::optional<std::string> expected;
};

TEST(NarrowGameString, DecodesOnlyWellFormedStrings) {
    const std::string fifteen = "abcdefghijklmno";
    // For readRemoteString the capacity may reach 0x100000 but not 0x100001, and size must not
    // exceed maxLength: ten characters pass with a limit of 10 and fail with 9.
    const NarrowCase cases[] = {
        {"capacity 14", [](auto& s) { return gamemem::narrowString(s, "abc", 14); }, 256,
         std::nullopt},
        {"capacity 15 holding 15 inline",
         [&](auto& s) { return gamemem::narrowString(s, fifteen, 15); }, 256, fifteen},
        {"capacity 16 on the heap", [](auto& s) { return gamemem::narrowString(s, "abc", 16); },
         256, "abc"},
        {"long heap string",
         [](auto& s) { return gamemem::narrowString(s, std::string(300, 'x')); }, 300,
         std::string(300, 'x')},
        {"size just within maxLength",
         [](auto& s) { return gamemem::narrowString(s, "abcdefghij"); }, 10, "abcdefghij"},
        {"size above maxLength", [](auto& s) { return gamemem::narrowString(s, "abcdefghij"); }, 9,
         std::nullopt},
        {"inner zero inline", [](auto& s) { return gamemem::narrowString(s, "ab\0cd"s); }, 256,
         std::nullopt},
        {"inner zero on the heap",
         [](auto& s) { return gamemem::narrowString(s, "abcdefgh\0ijklmnopq"s); }, 256,
         std::nullopt},
        {"empty inline", [](auto& s) { return gamemem::narrowString(s, ""); }, 0, ""},
        {"empty on the heap", [](auto& s) { return gamemem::narrowString(s, "", 31); }, 0, ""},
        {"capacity above the cap",
         [](auto& s) {
             return withField(gamemem::narrowString(s, "abc", 31), string_layout::capacity,
                              0x100001);
         },
         256, std::nullopt},
        {"capacity at the cap",
         [](auto& s) {
             return withField(gamemem::narrowString(s, "abc", 31), string_layout::capacity,
                              0x100000);
         },
         256, "abc"},
        {"size above capacity",
         [](auto& s) {
             return withField(gamemem::narrowString(s, std::string(20, 'y'), 31),
                              string_layout::capacity, 16);
         },
         256, std::nullopt},
        {"inline text without terminator",
         [](auto& s) {
             // Size 2 over the inline "abc" leaves 'c' where the terminator should be.
             return withField(gamemem::narrowString(s, "abc", 15), string_layout::size, 2);
         },
         256, std::nullopt},
        {"heap pointer misaligned",
         [](auto& s) {
             const StringObject object = gamemem::narrowString(s, "abcdefghijklmnopq");
             // Moving the heap pointer by 4 breaks its 8-byte alignment.
             return withField(object, string_layout::characters,
                              field(object, string_layout::characters) + 4);
         },
         256, std::nullopt},
        {"heap pointer unmapped",
         [](auto& s) {
             return withField(gamemem::narrowString(s, "abcdefghijklmnopq"),
                              string_layout::characters, 0x30000);
         },
         256, std::nullopt},
    };
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        const StringObject object = c.build(space);
        // Seeded with other text so the check below proves a failed read leaves the output empty.
        std::string text = "stale";
        EXPECT_EQ(c.expected.has_value(),
                  readRemoteString(readThroughAddressSpace, &space, object, c.maxLength, text));
        EXPECT_EQ(c.expected.value_or(""), text);
    }
}

TEST(NarrowGameString, HeapMissingItsTerminatorFails) {
    FakeAddressSpace space;
    const StringObject object = gamemem::narrowString(space, "abcdefghijklmnopq");
    // The heap text has size 17, so offset 17 holds its terminator; overwriting it must fail the
    // read.
    space.writeValue<char>(field(object, string_layout::characters) + 17, 'z');
    std::string text;
    EXPECT_FALSE(readRemoteString(readThroughAddressSpace, &space, object, 256, text));
}

TEST(NarrowGameString, ShortFormIsNotReadFromTheGame) {
    FakeAddressSpace space;
    const StringObject object = gamemem::narrowString(space, "abc");
    std::string text;
    EXPECT_TRUE(readRemoteString(readThroughAddressSpace, &space, object, 256, text));
    // Inline text is already inside the copied object, so decoding it needs no read of game
    // memory.
    EXPECT_EQ(0u, space.readCount());
}

TEST(NarrowGameString, HeapBytesChangingBeforeTheRereadFail) {
    FakeAddressSpace space;
    const StringObject object = gamemem::narrowString(space, "abcdefghijklmnopq");
    // The first heap byte changes right after the first read, so the confirming reread differs and
    // the read fails with the text cleared.
    space.changeAfterRead(1, field(object, string_layout::characters), gamemem::Bytes{'X'});
    std::string text;
    EXPECT_FALSE(readRemoteString(readThroughAddressSpace, &space, object, 256, text));
    EXPECT_EQ("", text);
}

TEST(NarrowGameString, LooserRulesSkipTheRereadAndKeepInnerZeros) {
    FakeAddressSpace space;
    const std::string stored = "abcdefgh\0ijklmnopq"s;
    const StringObject object = gamemem::narrowString(space, stored);
    space.changeAfterRead(1, field(object, string_layout::characters), gamemem::Bytes{'X'});
    // With confirmation off the heap block is read once, so the later change is never seen, and
    // the inner zero stays in the result.
    const GameStringRule loose{
        .maxLength = 256, .maxCapacity = 4096, .confirmHeapRead = false, .rejectInnerZero = false};
    std::string text;
    EXPECT_TRUE(readGameString(readThroughAddressSpace, &space, object, loose, text));
    EXPECT_EQ(stored, text);
    EXPECT_EQ(1u, space.readCount());
}

TEST(NarrowGameString, CapacityAboveTheRuleCapFails) {
    FakeAddressSpace space;
    // 4097 is above the rule's maxCapacity of 4096, although the text is only three characters.
    const StringObject object = gamemem::narrowString(space, "abc", 4097);
    const GameStringRule rule{.maxLength = 256, .maxCapacity = 4096};
    std::string text;
    EXPECT_FALSE(readGameString(readThroughAddressSpace, &space, object, rule, text));
}

struct WideCase {
    const char* name;
    std::function<StringObject(FakeAddressSpace&)> build;
    std::optional<std::u16string> expected;
};

TEST(WideGameString, DecodesOnlyWellFormedStrings) {
    // Wide capacities count 16-bit units: 7 is the inline form, 8 goes to the heap, and 6 is
    // refused.
    const WideCase cases[] = {
        {"capacity 6", [](auto& s) { return gamemem::wideString(s, u"abc", 6); }, std::nullopt},
        {"capacity 7 holding 7 inline",
         [](auto& s) { return gamemem::wideString(s, u"abcdefg", 7); }, u"abcdefg"},
        {"capacity 8 on the heap", [](auto& s) { return gamemem::wideString(s, u"abc", 8); },
         u"abc"},
        {"non-ASCII units", [](auto& s) { return gamemem::wideString(s, u"C:\\Jeux\\é"); },
         u"C:\\Jeux\\é"},
        {"inner zero unit", [](auto& s) { return gamemem::wideString(s, u"ab\0cdefghij"s); },
         std::nullopt},
        {"empty inline", [](auto& s) { return gamemem::wideString(s, u""); }, u""},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        const StringObject object = c.build(space);
        std::u16string text = u"stale";
        EXPECT_EQ(c.expected.has_value(),
                  readRemoteWideString(readThroughAddressSpace, &space, object, 1023, text));
        EXPECT_EQ(c.expected.value_or(u""), text);
    }
}

TEST(WideGameString, HeapUnitsChangingBeforeTheRereadFail) {
    FakeAddressSpace space;
    const StringObject object = gamemem::wideString(space, u"abcdefghijk");
    // Offset 2 is the second 16-bit unit, changed after the first read so the reread sees 'Z' in
    // place of 'b'.
    space.changeValueAfterRead<char16_t>(1, field(object, string_layout::characters) + 2, u'Z');
    std::u16string text;
    EXPECT_FALSE(readRemoteWideString(readThroughAddressSpace, &space, object, 1023, text));
}

}  // namespace
}  // namespace halvorne
