#pragma once

#include <cstddef>
#include <functional>

// How many parts the map splits its heaviest drawing and resolving into: a few, since the
// painting thread waits for them and the machine has other work.
std::size_t parallelParts();

// Runs work(0) .. work(parts - 1), part 0 on the calling thread and the others each on a
// thread of its own, and returns once every part has finished.
void runInParallel(std::size_t parts, const std::function<void(std::size_t part)>& work);

// The first and one past the last of count items that part of parts takes, in order.
struct PartRange {
    std::size_t begin;
    std::size_t end;
};
PartRange partOf(std::size_t count, std::size_t part, std::size_t parts);
