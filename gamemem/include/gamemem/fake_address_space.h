#pragma once
// An address space of blocks placed at chosen addresses, for unit tests of the capture steps.
// Reads are counted so that a test can fail the N-th read or change memory right after it,
// which reproduces failed reads, torn reads and re-read mismatches deterministically.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamemem/address_space.h"

namespace gamemem {

class FakeAddressSpace final : public AddressSpace {
public:
    // Where allocate() starts placing blocks; any valid game pointer far from the module image.
    static constexpr std::uint64_t kDefaultAllocationBase = 0x0000'2000'0000'0000;

    explicit FakeAddressSpace(std::uint64_t allocationBase = kDefaultAllocationBase);

    // Blocks are placed with an unmapped gap between them, so a read that runs past a block fails.
    std::uint64_t allocate(std::uint64_t size) override;
    void release(std::uint64_t address) override;
    void write(std::uint64_t address, const void* source, std::uint64_t size) override;
    bool read(std::uint64_t address, void* destination, std::uint64_t size) override;

    // Maps size zero bytes at exactly this address; throws std::invalid_argument on overlap.
    void map(std::uint64_t address, std::uint64_t size);
    void map(std::uint64_t address, std::span<const std::uint8_t> bytes);
    // Removes the block that begins at address (no effect when there is none).
    void unmap(std::uint64_t address);
    bool isMapped(std::uint64_t address, std::uint64_t size) const;

    // Number of read() calls so far, failed ones included.
    std::uint64_t readCount() const { return readCount_; }

    // Fault injection, counted from now: n = 1 is the next read.
    void failRead(std::uint64_t n);
    void changeAfterRead(std::uint64_t n, std::uint64_t address, Bytes bytes);
    template <class T>
    void changeValueAfterRead(std::uint64_t n, std::uint64_t address, T value) {
        Bytes bytes(sizeof value);
        store(bytes, 0, value);
        changeAfterRead(n, address, std::move(bytes));
    }
    void clearFaults();

    // Writes every block to a file: "GMEMDUMP", uint64 block count, then per block uint64
    // address, uint64 size and the bytes (all little-endian). Answers false when writing fails.
    bool dump(const std::string& path) const;

private:
    struct PendingChange {
        std::uint64_t address;
        Bytes bytes;
    };

    // Calls visit(block bytes, offset in block, length) for each piece of the range in order;
    // answers false, before visiting anything, when part of the range is not mapped.
    template <class Blocks, class Visit>
    static bool forEachPiece(Blocks& blocks, std::uint64_t address, std::uint64_t size,
                             Visit visit);
    void applyChangesAfter(std::uint64_t readIndex);

    std::map<std::uint64_t, Bytes> blocks_;
    std::uint64_t nextAllocation_;
    std::uint64_t readCount_ = 0;
    std::set<std::uint64_t> failingReads_;
    std::multimap<std::uint64_t, PendingChange> changes_;
};

}  // namespace gamemem
