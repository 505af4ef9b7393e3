#pragma once

// Qt's thread pool, QtConcurrent and the scene graph hand work from one thread to another
// through Qt's own locks, and the system's Qt is not built for ThreadSanitizer: the checker sees
// neither side of such a lock and reports what one thread wrote before the hand-over and the
// other read after it as a race. Each place that hands work over names the hand-over with a
// token, an address both threads know (the object handed over, or its owner): everything the
// giving thread did before handOver(token) counts as done before everything the taking thread
// does after takeOver(token). Outside a ThreadSanitizer build both compile to nothing.
//
// Work given to Qt's pool as a lambda is not enough: Qt wraps it, and the wrapper (a
// std::function, or QtConcurrent's task with its stored call) is read on the pool's thread
// before the lambda's first statement could take it over. The pool functions here give Qt a
// task whose first statement takes it over instead.

#include <QtCore/QException>
#include <QtCore/QFuture>
#include <QtCore/QFutureInterface>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define QUARRO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUARRO_THREAD_SANITIZER 1
#endif
#endif

#ifdef QUARRO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace quarro {

// On the giving thread, once everything handed over is written, before Qt's hand-over.
inline void handOver([[maybe_unused]] const void* token) {
#ifdef QUARRO_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

// On the taking thread, once Qt's hand-over is through, before anything handed over is read.
inline void takeOver([[maybe_unused]] const void* token) {
#ifdef QUARRO_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

namespace handover_detail {

// Work for one run on a thread of a pool, which deletes it afterwards.
template <typename Work>
class PoolTask : public QRunnable {
public:
    explicit PoolTask(Work work) : work(std::move(work)) {}

    void run() override {
        takeOver(this);
        work();
    }

private:
    Work work;
};

template <typename Work>
std::unique_ptr<PoolTask<Work>> handedOverTask(Work work) {
    auto task = std::make_unique<PoolTask<Work>>(std::move(work));
    handOver(task.get());
    return task;
}

}  // namespace handover_detail

// As pool.start(work).
template <typename Work>
void startOnPool(QThreadPool& pool, Work work) {
    pool.start(handover_detail::handedOverTask(std::move(work)).release());
}

// As pool.tryStart(work): false, with work dropped unrun, when no thread of pool is free.
template <typename Work>
bool tryStartOnPool(QThreadPool& pool, Work work) {
    auto task = handover_detail::handedOverTask(std::move(work));
    if (!pool.tryStart(task.get())) return false;
    task.release();
    return true;
}

// As QtConcurrent::run(&pool, work), whose future holds work's result or what it threw, and
// whose waitForFinished() runs work on the waiting thread while no thread of pool has taken it.
// The result, and all that work did, is handed over through resultToken: the thread that finds
// the future finished calls takeOver(resultToken) before it reads the result.
template <typename Work>
QFuture<std::invoke_result_t<Work&>> runOnPool(QThreadPool& pool, const void* resultToken,
                                               Work work) {
    QFutureInterface<std::invoke_result_t<Work&>> promise;
    promise.setThreadPool(&pool);
    promise.reportStarted();
    auto task =
        handover_detail::handedOverTask([promise, resultToken, work = std::move(work)]() mutable {
            if (!promise.isCanceled()) {
                try {
                    promise.reportAndMoveResult(work());
                } catch (const QException& failure) {
                    promise.reportException(failure);
                } catch (...) {
                    promise.reportException(QUnhandledException(std::current_exception()));
                }
            }
            handOver(resultToken);
            promise.reportFinished();
        });
    promise.setRunnable(task.get());
    pool.start(task.release());
    return promise.future();
}

}  // namespace quarro
