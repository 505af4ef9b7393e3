#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/trains/train_work.h"
#include "reading/read_callback.h"

namespace halvorne {

// Hands the train runtime objects to readTrainDetails in batches, with the reads each one's
// handling is expected to make read ahead for the whole batch in one batch read, in the order
// the handling makes them. The handling then takes its reads from there for as long as they
// come as expected, and reads the game itself from the first one that does not. Every read it
// is handed was made of the game after the object's first copy and after that object's earlier
// reads, so a re-read is still a fresh read of the game; only the system calls are shared.
class TrainReadAhead {
public:
    // Objects handled together; bounds what is held at once whatever the game's table holds.
    static constexpr std::size_t kObjectsPerBatch = 256;

    TrainReadAhead(TrainCaptureWork& work, const GameReader& reader) : work_(work), reader_(reader) {}

    // Keeps a copy of the object (the slot table's copy lasts only during the call) and
    // handles the batch once it is full. False when an object's handling fails the trains.
    bool add(std::span<const std::uint8_t> object, std::uint64_t objectAddress);
    // Handles the objects still waiting.
    bool finish();

private:
    struct Expected {
        std::uint64_t address = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;  // into data_
    };

    void planObject(std::span<const std::uint8_t> object, std::uint64_t objectAddress,
                    std::uint64_t& pathBudget);
    void expect(std::uint64_t address, std::uint64_t size);
    bool handleBatch();
    static bool read(void* self, std::uint64_t address, void* destination, std::uint64_t size);

    TrainCaptureWork& work_;
    GameReader reader_;
    std::vector<std::uint8_t> objects_;
    std::vector<std::uint64_t> addresses_;
    std::vector<Expected> expected_;
    std::vector<std::size_t> firstExpected_;  // per object, and one past the last
    std::vector<std::uint8_t> data_;
    std::vector<ReadBlock> blocks_;
    std::size_t next_ = 0;  // the next expected read of the object being handled
    std::size_t end_ = 0;
};

}  // namespace halvorne
