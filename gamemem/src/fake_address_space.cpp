/*
 * Simulates a sparse address space as byte blocks keyed by start address. Allocations are laid
 * upward from a base, and each one is followed by an unmapped guard gap. An access may run across
 * adjacent blocks but fails if any byte is unmapped. Tests can make a chosen later read fail, or
 * have memory change right after a chosen read, with n counted from the reads made so far. dump
 * writes every block to a file.
 */
#include "gamemem/fake_address_space.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>
#include <stdexcept>

namespace gamemem {

namespace {

constexpr std::uint64_t kBlockAlignment = 16;
// Unmapped space left after every allocated block.
constexpr std::uint64_t kGuardGap = 0x1000;

// For example, roundUp(0x1001, 16) gives 0x1010.
std::uint64_t roundUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Writes the least significant byte first on any host.
void writeLittleEndian(std::ofstream& out, std::uint64_t value) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

FakeAddressSpace::FakeAddressSpace(std::uint64_t allocationBase)
    : nextAllocation_(roundUp(allocationBase, kBlockAlignment)) {}

// Collects one piece per block and checks the whole range before visiting any piece, so a write
// that runs off mapped memory changes nothing. Neighbouring blocks must touch exactly, because any
// gap fails the range.
template <class Blocks, class Visit>
bool FakeAddressSpace::forEachPiece(Blocks& blocks, std::uint64_t address, std::uint64_t size,
                                    Visit visit) {
    if (size == 0) {
        return true;
    }
    // A range that wraps past the top of the address space is rejected.
    if (address + size < address) {
        return false;
    }
    struct Piece {
        decltype(&blocks.begin()->second) block;
        std::uint64_t offset;
        std::uint64_t length;
    };
    std::vector<Piece> pieces;
    std::uint64_t cursor = address;
    const std::uint64_t end = address + size;
    // upper_bound and a step back find the block starting at or before the address; if there is
    // none, the address is unmapped.
    auto it = blocks.upper_bound(cursor);
    if (it == blocks.begin()) {
        return false;
    }
    --it;
    while (cursor < end) {
        if (it == blocks.end() || it->first > cursor) {
            return false;
        }
        const std::uint64_t blockEnd = it->first + it->second.size();
        // The cursor lies in a hole after this block.
        if (cursor >= blockEnd) {
            return false;
        }
        const std::uint64_t length = std::min(blockEnd, end) - cursor;
        pieces.push_back({&it->second, cursor - it->first, length});
        cursor += length;
        ++it;
    }
    for (const Piece& piece : pieces) {
        visit(*piece.block, piece.offset, piece.length);
    }
    return true;
}

// Moves the candidate address upward until it clears every block by the guard gap; the loop only
// moves upward, so it ends.
std::uint64_t FakeAddressSpace::allocate(std::uint64_t size) {
    std::uint64_t address = nextAllocation_;
    // Step over blocks a test mapped by hand where allocations would go.
    for (auto it = blocks_.upper_bound(address); it != blocks_.begin();) {
        const auto previous = std::prev(it);
        const std::uint64_t previousEnd = previous->first + previous->second.size();
        // The block before the candidate ends less than a guard gap below it.
        if (previousEnd + kGuardGap > address) {
            address = roundUp(previousEnd + kGuardGap, kBlockAlignment);
        } else if (it != blocks_.end() &&
                   it->first < address + std::max<std::uint64_t>(size, 1) + kGuardGap) {
            address = roundUp(it->first + it->second.size() + kGuardGap, kBlockAlignment);
        } else {
            break;
        }
        it = blocks_.upper_bound(address);
    }
    blocks_.emplace(address, Bytes(size));
    // Zero-size blocks still advance by one byte plus the gap. For example, 0x20 bytes at 0x10000
    // set the next allocation to 0x11020.
    nextAllocation_ =
        roundUp(address + std::max<std::uint64_t>(size, 1) + kGuardGap, kBlockAlignment);
    return address;
}

void FakeAddressSpace::release(std::uint64_t address) { unmap(address); }

void FakeAddressSpace::write(std::uint64_t address, const void* source, std::uint64_t size) {
    const auto* from = static_cast<const std::uint8_t*>(source);
    const bool mapped = forEachPiece(blocks_, address, size,
                                     [&](Bytes& block, std::uint64_t offset, std::uint64_t length) {
                                         std::memcpy(block.data() + offset, from, length);
                                         from += length;
                                     });
    if (!mapped) {
        throw std::out_of_range("gamemem: write to unmapped fake memory");
    }
}

bool FakeAddressSpace::read(std::uint64_t address, void* destination, std::uint64_t size) {
    // Every read is counted, including failing ones. A scheduled failure is used up, and changes
    // due after this read are applied even when the read failed.
    const std::uint64_t readIndex = ++readCount_;
    bool ok = false;
    if (failingReads_.erase(readIndex) == 0) {
        auto* to = static_cast<std::uint8_t*>(destination);
        ok = forEachPiece(blocks_, address, size,
                          [&](const Bytes& block, std::uint64_t offset, std::uint64_t length) {
                              std::memcpy(to, block.data() + offset, length);
                              to += length;
                          });
    }
    applyChangesAfter(readIndex);
    return ok;
}

void FakeAddressSpace::map(std::uint64_t address, std::uint64_t size) {
    const std::uint64_t end = address + size;
    if (end < address) {
        throw std::invalid_argument("gamemem: block wraps around the address space");
    }
    auto next = blocks_.lower_bound(address);
    // A zero-size block still claims its start address, so it clashes with a block starting there.
    if (next != blocks_.end() && next->first < std::max(end, address + 1)) {
        throw std::invalid_argument("gamemem: block overlaps a mapped block");
    }
    if (next != blocks_.begin()) {
        const auto previous = std::prev(next);
        if (previous->first + previous->second.size() > address) {
            throw std::invalid_argument("gamemem: block overlaps a mapped block");
        }
    }
    blocks_.emplace(address, Bytes(size));
}

void FakeAddressSpace::map(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    map(address, bytes.size());
    write(address, bytes.data(), bytes.size());
}

void FakeAddressSpace::unmap(std::uint64_t address) { blocks_.erase(address); }

bool FakeAddressSpace::isMapped(std::uint64_t address, std::uint64_t size) const {
    return forEachPiece(blocks_, address, size, [](const Bytes&, std::uint64_t, std::uint64_t) {});
}

void FakeAddressSpace::failRead(std::uint64_t n) {
    if (n == 0) {
        throw std::invalid_argument("gamemem: reads are counted from 1");
    }
    // n = 1 means the next read.
    failingReads_.insert(readCount_ + n);
}

void FakeAddressSpace::changeAfterRead(std::uint64_t n, std::uint64_t address, Bytes bytes) {
    if (n == 0) {
        throw std::invalid_argument("gamemem: reads are counted from 1");
    }
    // A multimap, so several changes may follow the same read; all of them are applied, in
    // insertion order.
    changes_.emplace(readCount_ + n, PendingChange{address, std::move(bytes)});
}

void FakeAddressSpace::clearFaults() {
    failingReads_.clear();
    changes_.clear();
}

void FakeAddressSpace::applyChangesAfter(std::uint64_t readIndex) {
    const auto [first, last] = changes_.equal_range(readIndex);
    for (auto it = first; it != last; ++it) {
        // Goes through write, so a change aimed at unmapped memory throws during the read that
        // triggers it.
        write(it->second.address, it->second.bytes.data(), it->second.bytes.size());
    }
    changes_.erase(first, last);
}

// Layout: an 8-byte tag, the block count, then each block's address, size and bytes, with numbers
// little-endian and blocks in address order. Returns false when the file cannot be opened or any
// write fails.
bool FakeAddressSpace::dump(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write("GMEMDUMP", 8);
    writeLittleEndian(out, blocks_.size());
    for (const auto& [address, bytes] : blocks_) {
        writeLittleEndian(out, address);
        writeLittleEndian(out, bytes.size());
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace gamemem
