#include "platform/memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace halvorne::platform {

void adviseFilledWhole(void* block, std::size_t bytes) noexcept {
    // Large pages come only in 2 MiB steps; a smaller block gains nothing from the advice.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    constexpr std::uintptr_t kPage = 4096;
    if (block == nullptr || bytes < kLargePage) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace halvorne::platform
