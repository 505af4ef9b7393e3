#pragma once
// The simulator's own memory as the game's address space: an address is a real pointer of this
// process, so another process reading it sees the objects where the game would have them.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "gamemem/address_space.h"

namespace gamemem {

class ProcessAddressSpace final : public AddressSpace {
public:
    ProcessAddressSpace() = default;
    ProcessAddressSpace(const ProcessAddressSpace&) = delete;
    ProcessAddressSpace& operator=(const ProcessAddressSpace&) = delete;

    std::uint64_t allocate(std::uint64_t size) override;
    void release(std::uint64_t address) override;
    void write(std::uint64_t address, const void* source, std::uint64_t size) override;
    bool read(std::uint64_t address, void* destination, std::uint64_t size) override;

    // Lets writes and reads reach memory this space did not allocate, such as a static array in
    // the executable's image; the memory must outlive the space.
    void adopt(void* memory, std::uint64_t size);

    struct Region {
        std::uint64_t address;
        std::uint64_t size;
    };
    // Every block the space can read, in address order (the simulator lists them for benchmarks).
    std::vector<Region> regions() const;

private:
    bool contains(std::uint64_t address, std::uint64_t size) const;

    struct FreeMemory {
        void operator()(std::uint8_t* memory) const;
    };
    struct Block {
        std::unique_ptr<std::uint8_t, FreeMemory> owned;  // empty for adopted memory
        std::uint64_t size;
    };
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Block> blocks_;
};

}  // namespace gamemem
