/*
 * Tests FakeAddressSpace, which holds byte blocks at chosen addresses. A read succeeds only if
 * every requested byte is mapped, possibly across adjacent blocks, and a failed read leaves its
 * destination untouched. Faults can be scheduled by read number, either failing a read or
 * rewriting bytes after it, and clearFaults cancels them. The tests also cover map rejecting
 * overlaps, write rejecting unmapped addresses, alignment and range of allocations, and the dump
 * file format. The fixture maps three blocks with distinct byte patterns, so the bytes a read
 * returns show which block they came from.
 */
#include "gamemem/fake_address_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gamemem {
namespace {

// Block A is 0x100 bytes, so it ends exactly where B starts. B is 0x80 bytes and ends at 0x10180,
// well short of C.
constexpr std::uint64_t kBlockA = 0x10000;
constexpr std::uint64_t kBlockB = 0x10100;  // directly after A
constexpr std::uint64_t kBlockC = 0x20000;  // after a gap

class FakeAddressSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A holds i, B holds 0x80 + i and C holds 0xC0 ^ i, so a byte's value identifies both its
        // block and its offset.
        Bytes a(0x100), b(0x80), c(0x40);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0x80 + i);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(0xC0 ^ i);
        space.map(kBlockA, a);
        space.map(kBlockB, b);
        space.map(kBlockC, c);
    }
    FakeAddressSpace space;
};

TEST_F(FakeAddressSpaceTest, ReadsAllOrNothing) {
    struct Case {
        const char* name;
        std::uint64_t address;
        std::uint64_t size;
        bool succeeds;
    };
    // "across adjacent blocks" takes the last 8 bytes of A and the first 8 of B. "past the end"
    // runs from 0x10178 to 0x10188, beyond B's end at 0x10180. "wraps around" overflows 64 bits. A
    // zero-length read succeeds even at an unmapped address.
    const Case cases[] = {
        {"whole block", kBlockA, 0x100, true},
        {"inside a block", kBlockA + 0x10, 8, true},
        {"last byte", kBlockC + 0x3F, 1, true},
        {"across adjacent blocks", kBlockA + 0xF8, 0x10, true},
        {"past the end into a gap", kBlockB + 0x78, 0x10, false},
        {"starts in a gap", kBlockB + 0x80, 1, false},
        {"before every block", kBlockA - 1, 2, false},
        {"unmapped", 0x30000, 8, false},
        {"wraps around", 0xFFFF'FFFF'FFFF'FFF0, 0x20, false},
        {"empty range", 0x30000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 0x200> destination;
        // The 0x5A fill makes any byte written by a failed read show up in the check below.
        destination.fill(0x5A);
        ASSERT_LE(c.size, destination.size());
        EXPECT_EQ(space.read(c.address, destination.data(), c.size), c.succeeds);
        if (!c.succeeds) {
            EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](std::uint8_t b) {
                return b == 0x5A;
            })) << "a failed read touched its destination";
        }
    }
}

TEST_F(FakeAddressSpaceTest, ReadAcrossAdjacentBlocksJoinsTheirBytes) {
    std::array<std::uint8_t, 4> bytes{};
    ASSERT_TRUE(space.read(kBlockA + 0xFE, bytes.data(), bytes.size()));
    // Starting at A + 0xFE, the first two bytes come from A's pattern (0xFE, 0xFF) and the next
    // two from B's (0x80, 0x81).
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0x80, 0x81}));
}

TEST_F(FakeAddressSpaceTest, FailsExactlyTheChosenRead) {
    std::uint64_t value = 0;
    ASSERT_TRUE(space.read(kBlockA, &value, 8));
    // Counting starts after this call: the next read is number 1 and succeeds, and the one after
    // is number 2 and fails. readCount still counts all four reads, the failed one included.
    space.failRead(2);
    EXPECT_TRUE(space.read(kBlockA, &value, 8));
    EXPECT_FALSE(space.read(kBlockA, &value, 8));
    EXPECT_TRUE(space.read(kBlockA, &value, 8));
    EXPECT_EQ(space.readCount(), 4u);
}

TEST_F(FakeAddressSpaceTest, ChangesBytesRightAfterTheChosenRead) {
    // The first read still sees C's original bytes C0 C1 C2 C3, which read as 0xC3C2C1C0 in
    // little-endian order. The rewrite takes effect only for the second read.
    space.changeValueAfterRead<std::uint32_t>(1, kBlockC, 0xDEADBEEF);
    std::uint32_t first = 0, second = 0;
    ASSERT_TRUE(space.read(kBlockC, &first, 4));
    ASSERT_TRUE(space.read(kBlockC, &second, 4));
    EXPECT_EQ(first, 0xC3C2C1C0u);
    EXPECT_EQ(second, 0xDEADBEEFu);
}

TEST_F(FakeAddressSpaceTest, ClearedFaultsNoLongerFire) {
    space.failRead(1);
    space.changeValueAfterRead<std::uint8_t>(1, kBlockA, 0x77);
    // Once both faults are cleared, both reads succeed and the byte keeps A's first value 0
    // instead of 0x77.
    space.clearFaults();
    std::uint8_t byte = 0;
    EXPECT_TRUE(space.read(kBlockA, &byte, 1));
    EXPECT_TRUE(space.read(kBlockA, &byte, 1));
    EXPECT_EQ(byte, 0);
}

TEST_F(FakeAddressSpaceTest, RefusesOverlappingBlocksAndUnmappedWrites) {
    // A + 0x80 lies inside A, and A - 8 with 0x10 bytes covers A's first 8 bytes. B + 0x80 is the
    // first byte past B, so writing there throws, while mapping there is allowed because block
    // ends are exclusive.
    EXPECT_THROW(space.map(kBlockA + 0x80, 0x10), std::invalid_argument);
    EXPECT_THROW(space.map(kBlockA - 8, 0x10), std::invalid_argument);
    const std::uint8_t byte = 1;
    EXPECT_THROW(space.write(kBlockB + 0x80, &byte, 1), std::out_of_range);
    EXPECT_NO_THROW(space.map(kBlockB + 0x80, 0x10));
}

TEST_F(FakeAddressSpaceTest, UnmappedBlockNoLongerReads) {
    space.unmap(kBlockC);
    std::uint8_t byte = 0;
    EXPECT_FALSE(space.read(kBlockC, &byte, 1));
}

// Allocations are 16-aligned and lie in [0x10000, 0x7FFFFFFEFFFF]. A zero-size allocation still
// gets an address distinct from the next one. Each allocation maps exactly its size, so 24 bytes
// read but 25 do not.
TEST(FakeAddressSpaceAllocation, BlocksAreAlignedValidAndSeparated) {
    FakeAddressSpace space;
    const std::uint64_t first = space.allocate(24);
    const std::uint64_t second = space.allocate(0);
    const std::uint64_t third = space.allocate(8);
    for (std::uint64_t address : {first, second, third}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(address % 16, 0u);
        EXPECT_GE(address, 0x10000u);
        EXPECT_LE(address, 0x7FFFFFFEFFFFu);
    }
    EXPECT_NE(second, third);
    std::array<std::uint8_t, 32> bytes{};
    EXPECT_TRUE(space.read(first, bytes.data(), 24));
    EXPECT_FALSE(space.read(first, bytes.data(), 25)) << "a read past an allocation must fail";
}

// The dump holds an 8-byte magic and a little-endian 64-bit block count, then each block's
// address, size and bytes. Here that is count 2, then 0x10000, 3, bytes 1 2 3, then 0x20000, 1,
// byte 4.
TEST(FakeAddressSpaceDump, WritesEveryBlockWithItsAddress) {
    FakeAddressSpace space;
    space.map(0x10000, Bytes{1, 2, 3});
    space.map(0x20000, Bytes{4});
    const auto path = std::filesystem::path(::testing::TempDir()) / "gamemem_dump.bin";
    ASSERT_TRUE(space.dump(path.string()));

    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes expected = {'G', 'M', 'E', 'M', 'D', 'U', 'M', 'P'};
    // Appends value as 8 bytes, lowest byte first.
    auto append = [&](std::uint64_t value) {
        for (int i = 0; i < 8; ++i) expected.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    append(2);
    append(0x10000);
    append(3);
    expected.insert(expected.end(), {1, 2, 3});
    append(0x20000);
    append(1);
    expected.push_back(4);
    EXPECT_EQ(file, expected);
    std::filesystem::remove(path);
}

TEST(FakeAddressSpaceDump, ReportsAnUnwritableFile) {
    FakeAddressSpace space;
    // An unopenable path makes dump return false.
    EXPECT_FALSE(space.dump("/nonexistent-folder/dump.bin"));
}

}  // namespace
}  // namespace gamemem

namespace gamemem {
namespace {

TEST(FakeAddressSpaceAllocation, StepsOverBlocksMappedWhereAllocationsGo) {
    // The blocks sit at 0x100000 and 0x102000, and the gap between them, from 0x100040 to
    // 0x102000, is only 0x1FC0 bytes. A 0x3000-byte allocation therefore has to lie past 0x102040
    // or wholly below 0x100000, and both blocks must keep their bytes.
    FakeAddressSpace space(0x100000);
    space.map(0x100000, Bytes(0x40, 0xAA));
    space.map(0x102000, Bytes(0x40, 0xBB));
    const std::uint64_t address = space.allocate(0x3000);
    std::uint8_t byte = 0;
    ASSERT_TRUE(space.read(0x100000, &byte, 1));
    EXPECT_EQ(byte, 0xAA) << "allocation must not replace a mapped block";
    EXPECT_TRUE(address >= 0x102040 || address + 0x3000 <= 0x100000);
    ASSERT_TRUE(space.read(address, &byte, 1));
    // A fresh allocation reads as zero.
    EXPECT_EQ(byte, 0);
    ASSERT_TRUE(space.read(0x102000, &byte, 1));
    EXPECT_EQ(byte, 0xBB);
}

}  // namespace
}  // namespace gamemem
