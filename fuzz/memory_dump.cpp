#include "memory_dump.h"

#include <cstring>
#include <span>
#include <stdexcept>

namespace halvorne::fuzzing {

namespace {

constexpr char kMagic[8] = {'G', 'M', 'E', 'M', 'D', 'U', 'M', 'P'};

class DumpCursor {
public:
    DumpCursor(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    bool take(void* destination, std::size_t size) {
        if (size > left_) return false;
        std::memcpy(destination, data_, size);
        skip(size);
        return true;
    }
    bool takeWord(std::uint64_t& value) { return take(&value, sizeof value); }
    const std::uint8_t* position() const { return data_; }
    std::size_t left() const { return left_; }
    void skip(std::size_t size) {
        data_ += size;
        left_ -= size;
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace

bool loadMemoryDump(const std::uint8_t* data, std::size_t size, gamemem::FakeAddressSpace& space) {
    DumpCursor cursor(data, size);
    char magic[sizeof kMagic];
    std::uint64_t count = 0;
    if (!cursor.take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !cursor.takeWord(count)) {
        return false;
    }
    for (std::uint64_t block = 0; block < count; ++block) {
        std::uint64_t address = 0;
        std::uint64_t length = 0;
        if (!cursor.takeWord(address) || !cursor.takeWord(length) || length > cursor.left()) {
            break;
        }
        const std::span<const std::uint8_t> bytes(cursor.position(), static_cast<std::size_t>(length));
        cursor.skip(static_cast<std::size_t>(length));
        if (length == 0 || address + length < address) continue;
        try {
            space.map(address, bytes);
        } catch (const std::invalid_argument&) {
            // Overlapping blocks cannot both be memory; the first one stays.
        }
    }
    return true;
}

}  // namespace halvorne::fuzzing
