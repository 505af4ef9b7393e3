#pragma once
// A read callback over the fake address space that lets a test act at the exact moment a
// step has read a given address (the game changing memory between a read and its re-read,
// or the root moving during an attempt) and count where the step read.

#include <cstdint>
#include <functional>
#include <map>

#include "fake_game_memory.h"
#include "gamemem/fake_address_space.h"
#include "reading/read_callback.h"

namespace halvorne::testing {

class WatchedReads {
public:
    explicit WatchedReads(gamemem::FakeAddressSpace& space) : space_(space) {}

    // Runs action right after the n-th read (from 1) that begins at address.
    void after(std::uint64_t address, int n, std::function<void()> action);
    // Every read from the n-th on (counted over all addresses) throws.
    void throwFrom(std::uint64_t n) { throwFrom_ = n; }

    int readsAt(std::uint64_t address) const;

    static bool read(void* context, std::uint64_t address, void* destination, std::uint64_t size);

private:
    struct Trigger {
        int n;
        std::function<void()> action;
    };

    gamemem::FakeAddressSpace& space_;
    std::multimap<std::uint64_t, Trigger> triggers_;
    std::map<std::uint64_t, int> counts_;
    std::uint64_t reads_ = 0;
    std::uint64_t throwFrom_ = 0;
};

// The game's memory with its root in place, read through WatchedReads.
struct FakeGame : FakeGameRoot {
    GameRoot root = gameRootOf(objects);
    WatchedReads watch{space};
    const ReadCallback read = &WatchedReads::read;
    void* const context = &watch;

    std::uint64_t rootPointerAddress() const;
    // The uint64 the game holds at address (not counted as a read of the step).
    std::uint64_t wordAt(std::uint64_t address);
    // Points the image at a copy of the root object whose runtime state is another object, so
    // that the located root differs from the capture's.
    void moveRoot();
    void restoreRoot();
};

}  // namespace halvorne::testing
