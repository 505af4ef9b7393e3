/*
 * WatchedReads is a ReadCallback whose context is itself. Each read is counted and may throw, then
 * goes to the fake address space, bumps that address's count, and runs the triggers registered for
 * that address and count. FakeGame's helpers read words straight from the space, which is
 * uncounted. They also repoint the image's root pointer at a rebuilt root object and back.
 */
#include "watched_reads.h"

#include <new>
#include <stdexcept>

#include "gamemem/layout/root.h"

namespace halvorne::testing {

void WatchedReads::after(std::uint64_t address, int n, std::function<void()> action) {
    // A multimap lets several triggers share one address; those with the same n run in the order
    // they were added.
    triggers_.emplace(address, Trigger{n, std::move(action)});
}

int WatchedReads::readsAt(std::uint64_t address) const {
    const auto found = counts_.find(address);
    return found == counts_.end() ? 0 : found->second;
}

bool WatchedReads::read(void* context, std::uint64_t address, void* destination,
                        std::uint64_t size) {
    // context is the WatchedReads that FakeGame hands out as its context.
    auto& self = *static_cast<WatchedReads*>(context);
    ++self.reads_;
    // reads_ counts from 1 and throwFrom_ 0 disables throwing. For example, throwFrom(3) lets two
    // reads through; the third and every later one throw before touching memory or counts.
    if (self.throwFrom_ != 0 && self.reads_ >= self.throwFrom_) {
        throw std::bad_alloc();
    }
    // Triggers run after the data is already copied out, so their writes only affect later reads.
    const bool ok = self.space_.read(address, destination, size);
    // The count rises even when the read fails. A trigger fires exactly once, on the read whose
    // count equals its n.
    const int n = ++self.counts_[address];
    const auto [first, last] = self.triggers_.equal_range(address);
    for (auto it = first; it != last; ++it) {
        if (it->second.n == n) {
            it->second.action();
        }
    }
    return ok;
}

std::uint64_t FakeGame::rootPointerAddress() const {
    return objects.moduleBase + gamemem::layout::module_image::rootObject;
}

std::uint64_t FakeGame::wordAt(std::uint64_t address) {
    std::uint64_t word = 0;
    // Reads the space directly, so neither counts nor triggers are affected.
    if (!space.read(address, &word, sizeof word)) {
        throw std::out_of_range("no game memory at that address");
    }
    return word;
}

// The new root copies only the network tables and the side table, and gets a freshly allocated
// runtime state, so the located root differs from the one in the capture.
void FakeGame::moveRoot() {
    namespace f = gamemem::layout::root_object;
    const std::uint64_t other = space.allocate(f::objectSize);
    space.writeValue(other + f::networkTables, objects.networkTables);
    space.writeValue(other + f::sideTable, objects.sideTable);
    space.writeValue(other + f::runtimeState,
                     space.allocate(gamemem::layout::runtime_state::objectSize));
    space.writeValue(rootPointerAddress(), other);
}

// The original root object is never modified, so pointing back at it restores the first state.
void FakeGame::restoreRoot() { space.writeValue(rootPointerAddress(), objects.rootObject); }

}  // namespace halvorne::testing
