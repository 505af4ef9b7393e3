#include "parallel_parts.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t mostParts = 4;

}  // namespace

std::size_t parallelParts() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, mostParts);
}

void runInParallel(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    std::vector<std::future<void>> others;
    for (std::size_t part = 1; part < parts; ++part)
        others.push_back(std::async(std::launch::async, work, part));
    if (parts > 0) work(0);
    for (std::future<void>& other : others) other.get();
}

PartRange partOf(std::size_t count, std::size_t part, std::size_t parts) {
    return {count * part / parts, count * (part + 1) / parts};
}
