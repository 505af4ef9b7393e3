#pragma once
// Reads values back out of an address space the way the capture does, failing the test when a
// read that should work does not.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamemem/address_space.h"
#include "gamemem/game_root.h"

namespace gamemem::testing {

template <class T>
T readBack(AddressSpace& space, std::uint64_t address) {
    T value{};
    EXPECT_TRUE(space.read(address, &value, sizeof value))
        << "no value at 0x" << std::hex << address;
    return value;
}

inline Bytes readBytes(AddressSpace& space, std::uint64_t address, std::uint64_t size) {
    Bytes bytes(size);
    EXPECT_TRUE(space.read(address, bytes.data(), size)) << "no bytes at 0x" << std::hex << address;
    return bytes;
}

}  // namespace gamemem::testing

namespace gamemem::testing {

// A field expected at an offset of an object, compared as raw little-endian bytes.
struct Field {
    const char* name;
    std::uint64_t offset;
    Bytes expected;
};

template <class T>
Field field(const char* name, std::uint64_t offset, T value) {
    Bytes bytes(sizeof value);
    store(std::span<std::uint8_t>(bytes), 0, value);
    return {name, offset, std::move(bytes)};
}

inline void expectFields(AddressSpace& space, std::uint64_t object,
                         const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(readBytes(space, object + f.offset, f.expected.size()), f.expected);
    }
}

// Address of a slot of a paged slot table, found the way a reader walks the header
// (shift at 4, page-pointer array begin at 24).
inline std::uint64_t slotAt(AddressSpace& space, std::uint64_t header, std::uint32_t slotNumber,
                            std::uint64_t slotSize) {
    const auto shift = readBack<std::int32_t>(space, header + 4);
    const auto pages = readBack<std::uint64_t>(space, header + 24);
    const auto pageCount = (readBack<std::uint64_t>(space, header + 32) - pages) / 8;
    EXPECT_LT(slotNumber >> shift, pageCount);
    const auto page = readBack<std::uint64_t>(space, pages + (slotNumber >> shift) * 8);
    return page + (slotNumber & ((1u << shift) - 1)) * slotSize;
}

// Text of a narrow or wide string object at address, from its inline bytes or its heap buffer
// as its capacity says; unit is 1 or 2.
inline Bytes stringAt(AddressSpace& space, std::uint64_t address, std::uint64_t unit) {
    const auto size = readBack<std::uint64_t>(space, address + 16);
    const auto capacity = readBack<std::uint64_t>(space, address + 24);
    const std::uint64_t shortCapacity = unit == 1 ? 15 : 7;
    const std::uint64_t characters =
        capacity == shortCapacity ? address : readBack<std::uint64_t>(space, address);
    Bytes text = readBytes(space, characters, (size + 1) * unit);
    for (std::uint64_t i = 0; i < unit; ++i) {
        EXPECT_EQ(text[size * unit + i], 0) << "missing terminator";
    }
    text.resize(size * unit);
    return text;
}

inline Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace gamemem::testing

namespace gamemem::testing {

// A fake address space holding the executable's image window and an empty game root.
class GameRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapModuleWindow(space);
        root = buildGameRoot(space, kFakeModuleBase);
    }
    FakeAddressSpace space;
    GameRootObjects root;
};

}  // namespace gamemem::testing
