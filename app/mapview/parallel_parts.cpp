#include "mapview/parallel_parts.h"
#include "platform/thread_handover.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <exception>
#include <latch>
#include <thread>
#include <vector>

namespace quarro {

namespace {

constexpr std::size_t mostParts = 4;

// The map's own threads, started once and kept: starting a thread per part and call cost
// more than the smaller parts take. Not the global pool, whose threads may be the very ones
// that paint and wait here.
QThreadPool& partPool() {
    static QThreadPool pool;
    return pool;
}

// Keeps what work throws, to be thrown again on the thread that waits for it.
void runKeepingFailure(const std::function<void()>& work, std::exception_ptr& failure) {
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
}

}  // namespace

std::size_t parallelParts() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, mostParts);
}

void runInParallel(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::latch done(static_cast<std::ptrdiff_t>(parts - 1));
    QThreadPool& pool = partPool();
    for (std::size_t part = 1; part < parts; ++part) {
        startOnPool(pool, [&, part] {
            runKeepingFailure([&] { work(part); }, failures[part]);
            done.count_down();
        });
    }
    runKeepingFailure([&] { work(0); }, failures[0]);
    done.wait();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

void runAsPoolTask(const std::function<void()>& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::latch done(1);
    const bool started = tryStartOnPool(*pool, [&] {
        runKeepingFailure(work, failure);
        done.count_down();
    });
    if (!started) {
        work();
        return;
    }
    done.wait();
    if (failure) std::rethrow_exception(failure);
}

PartRange partOf(std::size_t count, std::size_t part, std::size_t parts) {
    return {count * part / parts, count * (part + 1) / parts};
}

}  // namespace quarro
