#pragma once
// Where the writer puts the game's objects: addresses are the game's 64-bit addresses.

#include <cstdint>
#include <span>

#include "gamemem/bytes.h"

namespace gamemem {

class AddressSpace {
public:
    virtual ~AddressSpace() = default;

    // Reserves size zero bytes at a valid game pointer (a multiple of 16, never 0) and answers it.
    // A size of 0 still yields a distinct address.
    virtual std::uint64_t allocate(std::uint64_t size) = 0;

    // Gives a block obtained from allocate back; its bytes may no longer be read afterwards.
    virtual void release(std::uint64_t address) = 0;

    // Copies bytes into memory that is mapped; writing outside throws std::out_of_range.
    virtual void write(std::uint64_t address, const void* source, std::uint64_t size) = 0;

    // All or nothing: true when every byte of the range is mapped and was copied; on false the
    // destination is untouched.
    virtual bool read(std::uint64_t address, void* destination, std::uint64_t size) = 0;

    std::uint64_t place(std::span<const std::uint8_t> bytes) {
        const std::uint64_t address = allocate(bytes.size());
        write(address, bytes.data(), bytes.size());
        return address;
    }

    void writeBytes(std::uint64_t address, std::span<const std::uint8_t> bytes) {
        write(address, bytes.data(), bytes.size());
    }

    template <class T>
    void writeValue(std::uint64_t address, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        write(address, &value, sizeof value);
    }
};

// The capture's read callback shape (context, address, destination, size): lets a test hand any
// address space to the library as its read routine, with the space itself as context.
inline bool readThroughAddressSpace(void* context, std::uint64_t address, void* destination,
                                    std::uint64_t size) {
    return static_cast<AddressSpace*>(context)->read(address, destination, size);
}

}  // namespace gamemem
