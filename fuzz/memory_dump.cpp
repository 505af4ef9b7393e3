/*
 * Turns the dump that FakeAddressSpace::dump writes into the packed fuzzer input, and loads packed
 * input back into a fake address space. Packing reads each raw block through a Cursor, takes its
 * most common byte as the fill and writes only the pieces that differ from it. Loading rebuilds
 * each block from its fill and pieces, then maps it. Limits on each block's size and on the total
 * mapped keep any input's allocations bounded.
 */
#include "memory_dump.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace halvorne::fuzzing {

namespace {

constexpr char kPackedMagic[8] = {'G', 'M', 'E', 'M', 'P', 'A', 'C', 'K'};
constexpr char kDumpMagic[8] = {'G', 'M', 'E', 'M', 'D', 'U', 'M', 'P'};
// Far above any seed world, far below the fuzzer's allocation limit.
constexpr std::uint64_t kMaxMappedBytes = 64ull << 20;
// A run of fill bytes shorter than a piece's header is cheaper kept inside the piece.
constexpr std::size_t kPieceHeaderSize = 16;

// A forward-only reader over the input: a take consumes bytes only when all of them are there, so
// a failed take leaves the position where it was.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool take(void* destination, std::size_t size) {
        if (size > bytes_.size()) return false;
        std::memcpy(destination, bytes_.data(), size);
        bytes_ = bytes_.subspan(size);
        return true;
    }
    bool takeWord(std::uint64_t& value) { return take(&value, sizeof value); }
    // Comparing the 64-bit size before any cast keeps a size too large for size_t from being cut
    // short.
    std::optional<std::span<const std::uint8_t>> takeBytes(std::uint64_t size) {
        if (size > bytes_.size()) return std::nullopt;
        const auto taken = bytes_.first(static_cast<std::size_t>(size));
        bytes_ = bytes_.subspan(static_cast<std::size_t>(size));
        return taken;
    }
    bool takeMagic(const char (&magic)[8]) {
        char found[8];
        return take(found, sizeof found) && std::memcmp(found, magic, sizeof found) == 0;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

void appendWord(std::vector<std::uint8_t>& out, std::uint64_t value) {
    std::array<std::uint8_t, sizeof value> bytes{};
    std::memcpy(bytes.data(), &value, sizeof value);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A tie goes to the lowest byte value, because max_element returns the first largest count; an
// empty block gives 0.
std::uint8_t mostCommonByte(std::span<const std::uint8_t> bytes) {
    std::array<std::uint64_t, 256> counts{};
    for (const std::uint8_t byte : bytes) ++counts[byte];
    return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) -
                                     counts.begin());
}

struct Piece {
    std::size_t offset;
    std::size_t length;
};

// Spans of the block that differ from the fill byte, joined across short runs of it.
std::vector<Piece> piecesOf(std::span<const std::uint8_t> block, std::uint8_t fill) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (at < block.size()) {
        if (block[at] == fill) {
            ++at;
            continue;
        }
        // Looks ahead while the gap since the last differing byte is at most kPieceHeaderSize.
        // With fill 0 and a block of 5 0 0 7 followed by twenty zeros, end moves from 1 to 4 and
        // the scan stops at 21, giving the piece {0, 4}.
        std::size_t end = at + 1;
        for (std::size_t next = end; next < block.size() && next - end <= kPieceHeaderSize;
             ++next) {
            if (block[next] != fill) end = next + 1;
        }
        pieces.push_back({at, end - at});
        at = end;
    }
    return pieces;
}

void packBlock(std::vector<std::uint8_t>& out, std::uint64_t address,
               std::span<const std::uint8_t> block) {
    const std::uint8_t fill = mostCommonByte(block);
    const std::vector<Piece> pieces = piecesOf(block, fill);
    // Written in the order takeBlock reads: address, size, fill, piece count, then offset, length
    // and bytes for each piece.
    appendWord(out, address);
    appendWord(out, block.size());
    out.push_back(fill);
    appendWord(out, pieces.size());
    for (const Piece& piece : pieces) {
        appendWord(out, piece.offset);
        appendWord(out, piece.length);
        const auto bytes = block.subspan(piece.offset, piece.length);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

// One block of the packed form, or nothing once the input ends.
std::optional<std::vector<std::uint8_t>> takeBlock(Cursor& cursor, std::uint64_t& address) {
    std::uint64_t size = 0;
    std::uint8_t fill = 0;
    std::uint64_t pieceCount = 0;
    // The size is checked against the cap before the block's vector is allocated.
    if (!cursor.takeWord(address) || !cursor.takeWord(size) || !cursor.take(&fill, 1) ||
        !cursor.takeWord(pieceCount) || size > kMaxMappedBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(size), fill);
    for (std::uint64_t p = 0; p < pieceCount; ++p) {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        if (!cursor.takeWord(offset) || !cursor.takeWord(length)) return std::nullopt;
        const auto bytes = cursor.takeBytes(length);
        // A piece that does not fit is still consumed, so the cursor stays lined up on the next
        // block.
        if (!bytes) return std::nullopt;
        // Written so nothing can overflow: offset 2^64-1 with length 2 would wrap round in offset
        // + length.
        if (offset <= size && length <= size - offset) {
            std::copy(bytes->begin(), bytes->end(),
                      block.begin() + static_cast<std::ptrdiff_t>(offset));
        }
    }
    return block;
}

}  // namespace

bool loadMemoryDump(const std::uint8_t* data, std::size_t size, gamemem::FakeAddressSpace& space) {
    Cursor cursor({data, size});
    std::uint64_t count = 0;
    if (!cursor.takeMagic(kPackedMagic) || !cursor.takeWord(count)) return false;
    std::uint64_t mapped = 0;
    for (std::uint64_t b = 0; b < count; ++b) {
        std::uint64_t address = 0;
        const std::optional<std::vector<std::uint8_t>> block = takeBlock(cursor, address);
        // A truncated block ends the input, but what was mapped before it stays.
        if (!block) break;
        const std::uint64_t length = block->size();
        // A sum below address means the block wraps past 2^64. Since mapped never exceeds
        // kMaxMappedBytes, the subtraction cannot underflow.
        if (length == 0 || address + length < address || length > kMaxMappedBytes - mapped) {
            continue;
        }
        try {
            space.map(address, *block);
            // Counted only once map has accepted the block, so a block left out uses none of the
            // budget.
            mapped += length;
        } catch (const std::invalid_argument&) {
            // Overlapping blocks cannot both be memory; the first one stays.
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> packMemoryDump(std::span<const std::uint8_t> dump) {
    Cursor cursor(dump);
    std::uint64_t count = 0;
    if (!cursor.takeMagic(kDumpMagic) || !cursor.takeWord(count)) return std::nullopt;
    std::vector<std::uint8_t> out(std::begin(kPackedMagic), std::end(kPackedMagic));
    appendWord(out, count);
    for (std::uint64_t b = 0; b < count; ++b) {
        std::uint64_t address = 0;
        std::uint64_t size = 0;
        // Unlike loading, any truncation fails the whole pack.
        if (!cursor.takeWord(address) || !cursor.takeWord(size)) return std::nullopt;
        const auto block = cursor.takeBytes(size);
        if (!block) return std::nullopt;
        packBlock(out, address, *block);
    }
    return out;
}

}  // namespace halvorne::fuzzing
