#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace halvorne {

// Leaves the elements a vector grows by as they come, instead of zeroing them.
template <typename T>
struct UnzeroedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnzeroedAllocator<U>;
    };
    UnzeroedAllocator() = default;
    template <typename U>
    UnzeroedAllocator(const UnzeroedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// Bytes the game is read into. A read fills its block whole or fails, and nothing is taken
// from a block whose read failed, so zeroing them first would only cost a pass over memory
// (tens of megabytes per capture of a large world). Size with resize(), never assign(n, 0).
using ReadBuffer = std::vector<std::uint8_t, UnzeroedAllocator<std::uint8_t>>;

}  // namespace halvorne
