#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reading/read_buffer.h"
#include "reading/read_callback.h"

namespace halvorne {

// The reads a run of items (train objects, trains' lines) is expected to make, made ahead in
// one batch read, then handed to each item's own reads in the order it makes them. An item
// takes its reads from there for as long as they come as expected and reads the game itself
// from the first one that does not, so nothing read ahead is handed over after a read made
// later: every read an item is handed was made of the game after its earlier ones, and a
// re-read is still a fresh read of the game. Only the system calls are shared.
class ReadAhead {
public:
    // Items read ahead together, and the bytes they may hold: bounds what is held at once
    // whatever the game claims.
    static constexpr std::size_t kMostItems = 256;
    static constexpr std::uint64_t kMostBytes = std::uint64_t{16} << 20;

    explicit ReadAhead(const GameReader& reader) : reader_(reader) {}

    // Forgets the items planned so far.
    void clear();
    // Adds a read the item being planned is expected to make, in its order.
    void expect(std::uint64_t address, std::uint64_t size);
    // Ends the item being planned.
    void endItem();
    std::size_t items() const { return itemStarts_.size(); }
    bool full() const { return items() >= kMostItems || bytes_ >= kMostBytes; }

    // Makes every planned read in one batch read; a block that cannot be read is read again,
    // for real, when its turn comes.
    void readPlanned();
    // Serves the reads of one item through `read` with this object as context.
    void* serve(std::size_t item);
    static bool read(void* self, std::uint64_t address, void* destination, std::uint64_t size);

private:
    struct Expected {
        std::uint64_t address = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;  // into data_
    };

    GameReader reader_;
    std::vector<Expected> expected_;
    std::vector<std::size_t> itemStarts_;  // per item, its first expected read
    std::size_t planStart_ = 0;            // the first expected read of the item being planned
    std::uint64_t bytes_ = 0;
    ReadBuffer data_;
    std::vector<ReadBlock> blocks_;
    std::size_t next_ = 0;  // the next expected read of the item being served
    std::size_t end_ = 0;
};

}  // namespace halvorne
