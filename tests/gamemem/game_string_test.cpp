/*
 * Tests narrowString and wideString, which build string objects in a fake space. Each object
 * records its size and capacity and keeps its characters inline when the capacity equals the short
 * capacity. Otherwise the characters live in a heap buffer that the object points to.
 * storedCharacters follows the same rule to fetch the characters with their terminator. The tests
 * check size, capacity, terminator and heap buffer for several lengths, and check that an
 * explicitly given capacity is written unchanged.
 */
#include "gamemem/game_string.h"

#include <gtest/gtest.h>

#include "gamemem/fake_address_space.h"
#include "gamemem/layout/containers.h"
#include "read_back.h"

namespace gamemem {
namespace {

namespace gs = layout::game_string;
using testing::readBack;
using testing::readBytes;

// The characters of a string object with their terminator, from wherever its form keeps them.
Bytes storedCharacters(AddressSpace& space, const StringObject& object, std::uint64_t unit,
                       std::uint64_t shortCapacity) {
    // The length counts the terminator and is measured in bytes, so a wide string of size 7 needs
    // 16 bytes.
    const auto size = load<std::uint64_t>(object, gs::size);
    const auto capacity = load<std::uint64_t>(object, gs::capacity);
    const std::uint64_t length = (size + 1) * unit;
    // Only the exact short capacity marks the inline form; any other value, 14 included, is read
    // through the heap pointer.
    if (capacity == shortCapacity) {
        return Bytes(object.begin(), object.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return readBytes(space, load<std::uint64_t>(object, gs::characters), length);
}

TEST(GameString, NarrowFormsHoldTextSizeCapacityAndTerminator) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::uint64_t> capacity;
        std::uint64_t expectedCapacity;
    };
    // Fifteen narrow characters plus a terminator fill the 16 inline bytes, so a sixteenth moves
    // the text to the heap. An explicit capacity of 16 forces even "Quai" there. The embedded zero
    // in "a\0b" counts toward size 3.
    const Case cases[] = {
        {"empty", "", std::nullopt, 15},
        {"fifteen characters stay inline", "Gare du Nord 15", std::nullopt, 15},
        {"sixteen characters go to the heap", "Gare du Nord 016", std::nullopt, 31},
        {"short text forced to the heap", "Quai", 16, 16},
        {"long text", std::string(300, 'x'), std::nullopt, 303},
        {"inner zero kept", std::string("a\0b", 3), std::nullopt, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        const StringObject object = narrowString(space, c.text, c.capacity);
        EXPECT_EQ(load<std::uint64_t>(object, gs::size), c.text.size());
        EXPECT_EQ(load<std::uint64_t>(object, gs::capacity), c.expectedCapacity);
        Bytes expected(c.text.begin(), c.text.end());
        expected.push_back(0);
        EXPECT_EQ(storedCharacters(space, object, 1, gs::narrowShortCapacity), expected);
        // A heap buffer must be 8-aligned and mapped for capacity + 1 bytes, leaving room for the
        // terminator.
        if (c.expectedCapacity != gs::narrowShortCapacity) {
            const auto heap = load<std::uint64_t>(object, gs::characters);
            EXPECT_EQ(heap % 8, 0u);
            EXPECT_TRUE(space.isMapped(heap, c.expectedCapacity + 1))
                << "heap storage smaller than the capacity";
        }
    }
}

TEST(GameString, WideFormsHoldTextSizeCapacityAndTerminator) {
    struct Case {
        const char* name;
        std::u16string text;
        std::uint64_t expectedCapacity;
    };
    // Seven UTF-16 units plus a two-byte terminator fill the 16 inline bytes, so an eighth unit
    // moves the text to the heap.
    const Case cases[] = {
        {"empty", u"", 7},
        {"seven units stay inline", u"C:\\jeux", 7},
        {"eight units go to the heap", u"C:\\jeux\\", 15},
        {"non-latin text", u"Brännöck \u00e9t\u00e9 folder", 23},
    };
    for (const Case& c : cases) {
        // The case has no name, so the trace shows the expected capacity and the length.
        SCOPED_TRACE(::testing::Message() << c.expectedCapacity << " " << c.text.size());
        FakeAddressSpace space;
        const StringObject object = wideString(space, c.text);
        EXPECT_EQ(load<std::uint64_t>(object, gs::size), c.text.size());
        EXPECT_EQ(load<std::uint64_t>(object, gs::capacity), c.expectedCapacity);
        // The expected bytes are the code units in memory order followed by a two-byte zero
        // terminator.
        Bytes expected(c.text.size() * 2 + 2, 0);
        std::memcpy(expected.data(), c.text.data(), c.text.size() * 2);
        EXPECT_EQ(storedCharacters(space, object, 2, gs::wideShortCapacity), expected);
    }
}

TEST(GameString, InvalidCapacityIsWrittenAsGiven) {
    FakeAddressSpace space;
    // 14 is not the short capacity, so the characters go to a heap buffer even though "Quai" would
    // fit inline.
    const StringObject object = narrowString(space, "Quai", 14);
    EXPECT_EQ(load<std::uint64_t>(object, gs::capacity), 14u);
    EXPECT_EQ(load<std::uint64_t>(object, gs::size), 4u);
    const Bytes heap = readBytes(space, load<std::uint64_t>(object, gs::characters), 5);
    EXPECT_EQ(heap, (Bytes{'Q', 'u', 'a', 'i', 0}));
}

}  // namespace
}  // namespace gamemem
