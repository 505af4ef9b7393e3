#include "mapview/parallel_parts.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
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
        pool.start([&, part] {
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
    const bool started = pool->tryStart([&] {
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

void startOnPool(const std::function<void()>& work) {
    if (!QThreadPool::globalInstance()->tryStart(work)) work();
}

std::size_t poolThreads() {
    return static_cast<std::size_t>(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1));
}

void runOnPoolThreads(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    std::atomic<std::size_t> next = 0;
    std::vector<std::exception_ptr> failures(parts);
    const auto takeParts = [&] {
        for (std::size_t part; (part = next.fetch_add(1)) < parts;)
            runKeepingFailure([&] { work(part); }, failures[part]);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t helpers = std::min(parts, poolThreads()) - (parts > 0 ? 1 : 0);
    std::latch done(static_cast<std::ptrdiff_t>(helpers));
    for (std::size_t helper = 0; helper < helpers; ++helper) {
        // A thread that is not free now would only start once the parts are taken.
        if (!pool->tryStart([&] {
                takeParts();
                done.count_down();
            }))
            done.count_down();
    }
    takeParts();
    done.wait();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

PartRange partOf(std::size_t count, std::size_t part, std::size_t parts) {
    return {count * part / parts, count * (part + 1) / parts};
}

}  // namespace quarro
