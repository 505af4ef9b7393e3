/*
 * Checks the helpers that split work across threads. runInParallel runs each numbered part and
 * returns only after all parts have finished, runs part 0 on the calling thread and rethrows a
 * part's failure. runAsPoolTask runs a task on the global Qt pool, waits for it and rethrows its
 * failure. partOf cuts a count of items into contiguous ranges.
 */
#include "mapview/parallel_parts.h"
#include "platform/thread_handover.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quarro {

namespace {

TEST(ParallelParts, EveryPartRunsOnceAndHasFinishedOnReturn) {
    // The part counts include one and the value returned by parallelParts().
    for (const std::size_t parts :
         {std::size_t{1}, std::size_t{2}, parallelParts(), std::size_t{7}}) {
        SCOPED_TRACE(parts);
        std::vector<std::atomic<int>> runs(parts);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id firstPart;
        // Repeated, so that parts reuse the threads of earlier calls.
        for (int call = 0; call < 20; ++call) {
            runInParallel(parts, [&](std::size_t part) {
                // firstPart is written only by part 0, so after the calls it identifies the thread
                // that ran part 0.
                if (part == 0) firstPart = std::this_thread::get_id();
                std::this_thread::yield();
                runs[part].fetch_add(1);
            });
        }
        for (std::size_t part = 0; part < parts; ++part) EXPECT_EQ(runs[part].load(), 20) << part;
        EXPECT_EQ(firstPart, caller);
    }
}

TEST(ParallelParts, AFailingPartIsReportedAfterEveryPartHasFinished) {
    std::atomic<int> finished = 0;
    EXPECT_THROW(runInParallel(4,
                               [&](std::size_t part) {
                                   // Part 2 throws straight away, while the other three yield
                                   // first. The check after the call requires those three to have
                                   // finished before the exception reached the caller.
                                   if (part == 2) throw std::runtime_error("part 2");
                                   std::this_thread::yield();
                                   finished.fetch_add(1);
                               }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
}

bool onGlobalPool() { return QThreadPool::globalInstance()->contains(QThread::currentThread()); }

TEST(PoolTask, RunsOnceOnAThreadOfTheGlobalPoolAndHasFinishedOnReturn) {
    int runs = 0;
    bool onPool = false;
    runAsPoolTask([&] {
        ++runs;
        onPool = onGlobalPool();
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onPool);
}

// Called from a task already running on the global pool, runAsPoolTask runs the inner task on that
// same thread rather than handing it to another one.
TEST(PoolTask, ATaskOfThePoolRunsItOnItsOwnThread) {
    std::thread::id task;
    std::thread::id inner;
    std::latch done(1);
    startOnPool(*QThreadPool::globalInstance(), [&] {
        task = std::this_thread::get_id();
        runAsPoolTask([&] { inner = std::this_thread::get_id(); });
        done.count_down();
    });
    done.wait();
    EXPECT_EQ(inner, task);
}

TEST(PoolTask, AFailureIsThrownToTheCaller) {
    EXPECT_THROW(runAsPoolTask([] { throw std::runtime_error("drawing failed"); }),
                 std::runtime_error);
}

TEST(ParallelParts, PartsCoverTheItemsInOrderWithoutGaps) {
    // Count 0 and count 3, which is fewer than the four parts, test the case of empty ranges. Each
    // range must begin where the last one ended, and the final range must end at the count.
    for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{1000}}) {
        std::size_t next = 0;
        for (std::size_t part = 0; part < 4; ++part) {
            const PartRange range = partOf(count, part, 4);
            EXPECT_EQ(range.begin, next);
            EXPECT_LE(range.begin, range.end);
            next = range.end;
        }
        EXPECT_EQ(next, count);
    }
}

}  // namespace

}  // namespace quarro
