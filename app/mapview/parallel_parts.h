#pragma once

#include <cstddef>
#include <functional>

namespace quarro {

// How many parts the map splits its heaviest drawing and resolving into: a few, since the
// painting thread waits for them and the machine has other work.
std::size_t parallelParts();

// Runs work(0) .. work(parts - 1), part 0 on the calling thread and the others on threads
// the map keeps for them, and returns once every part has finished; an exception of a part
// is thrown again here once all have finished.
void runInParallel(std::size_t parts, const std::function<void(std::size_t part)>& work);

// Runs work once on a thread of Qt's global thread pool and returns when it has finished.
// Qt's raster engine, drawing on any other thread, hands every batch of a few hundred spans to
// that pool and waits for it: for a long line of small spans, the hand-over costs more than the
// filling. On a thread of the pool it fills them itself, with the same pixels. When the caller
// is such a thread already, or no thread of the pool is free, work runs on the caller.
void runAsPoolTask(const std::function<void()>& work);

// Starts work on a thread of Qt's global thread pool and returns at once, or, when no thread
// of the pool is free, runs it here before returning. Work tells whoever waits for it itself.
void startAsPoolTask(const std::function<void()>& work);

// How many threads runOnPoolThreads takes at most: as many as Qt's global thread pool may run,
// one a core unless set otherwise. The heaviest drawing, a picture the user waits for, is worth
// every core that is free.
std::size_t poolThreads();

// Runs work(0) .. work(parts - 1), each once, on the calling thread and on as many threads of
// Qt's global thread pool as are free, poolThreads() in all at most: each thread takes the next
// part not yet taken until none is left, so that parts of unequal cost even out. For drawing
// with Qt, which fills its spans itself on a thread of that pool (see runAsPoolTask). Returns
// once every part has finished; an exception of a part is thrown again here then.
void runOnPoolThreads(std::size_t parts, const std::function<void(std::size_t part)>& work);

// The first and one past the last of count items that part of parts takes, in order.
struct PartRange {
    std::size_t begin;
    std::size_t end;
};
PartRange partOf(std::size_t count, std::size_t part, std::size_t parts);

}  // namespace quarro
