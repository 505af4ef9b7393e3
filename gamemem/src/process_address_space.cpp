/*
 * Keeps a registry of blocks of this process's own memory, so simulated addresses are real
 * pointers. allocate hands out zeroed calloc blocks it owns, and adopt registers memory owned
 * elsewhere. read and write copy bytes only after checking that the range lies within one
 * registered block. A mutex guards the registry, but the copies themselves run after the lock is
 * released.
 */
#include "gamemem/process_address_space.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace gamemem {

void ProcessAddressSpace::FreeMemory::operator()(std::uint8_t* memory) const { std::free(memory); }

std::uint64_t ProcessAddressSpace::allocate(std::uint64_t size) {
    // calloc aligns to 16 bytes on the 64-bit targets we build for, and large blocks come zeroed
    // from the system without being written twice.
    std::unique_ptr<std::uint8_t, FreeMemory> memory(
        static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)));
    // The zero-size case above asks calloc for one byte so each block gets a distinct address,
    // while the recorded size stays zero.
    if (!memory) {
        throw std::bad_alloc();
    }
    const auto address = reinterpret_cast<std::uint64_t>(memory.get());
    // On this throw the unique_ptr frees the block, so it is never registered.
    if (address % 16 != 0) {
        throw std::runtime_error("gamemem: allocation is not 16-byte aligned");
    }
    std::lock_guard lock(mutex_);
    blocks_.emplace(address, Block{std::move(memory), size});
    return address;
}

void ProcessAddressSpace::release(std::uint64_t address) {
    std::lock_guard lock(mutex_);
    const auto it = blocks_.find(address);
    // Only blocks marked owned are erased, which frees their memory through FreeMemory. An unknown
    // address is ignored.
    if (it != blocks_.end() && it->second.owned) {
        blocks_.erase(it);
    }
}

void ProcessAddressSpace::adopt(void* memory, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    // The block holds no memory pointer, so the registry never frees adopted memory.
    blocks_.emplace(reinterpret_cast<std::uint64_t>(memory), Block{nullptr, size});
}

// Callers must hold mutex_. The function finds the last block that starts at or before address and
// requires the range to fit inside it. For a block at 0x1000 of size 0x20, address 0x1010 with
// size 0x10 fits, but size 0x11 does not.
bool ProcessAddressSpace::contains(std::uint64_t address, std::uint64_t size) const {
    auto it = blocks_.upper_bound(address);
    if (it == blocks_.begin()) {
        return false;
    }
    --it;
    // The offset is checked first so the subtraction on the right cannot wrap.
    return address - it->first <= it->second.size &&
           size <= it->second.size - (address - it->first);
}

void ProcessAddressSpace::write(std::uint64_t address, const void* source, std::uint64_t size) {
    {
        std::lock_guard lock(mutex_);
        if (!contains(address, size)) {
            throw std::out_of_range("gamemem: write outside the simulator's blocks");
        }
    }
    // An empty write at a block's end passes the check and copies nothing.
    if (size != 0) {
        std::memcpy(reinterpret_cast<void*>(address), source, size);
    }
}

bool ProcessAddressSpace::read(std::uint64_t address, void* destination, std::uint64_t size) {
    {
        std::lock_guard lock(mutex_);
        if (!contains(address, size)) {
            return false;
        }
    }
    if (size != 0) {
        std::memcpy(destination, reinterpret_cast<const void*>(address), size);
    }
    return true;
}

std::vector<ProcessAddressSpace::Region> ProcessAddressSpace::regions() const {
    std::lock_guard lock(mutex_);
    std::vector<Region> result;
    result.reserve(blocks_.size());
    for (const auto& [address, block] : blocks_) {
        result.push_back({address, block.size});
    }
    return result;
}

}  // namespace gamemem
