#pragma once

// Qt's thread pool, QtConcurrent, the scene graph and Qt's event queue hand work from one thread
// to another through Qt's own locks, and the system's Qt is not built for ThreadSanitizer: the
// checker sees neither side of such a lock and reports what one thread wrote before the
// hand-over and the other read after it as a race. Each place that hands work over names the
// hand-over with a token, an address both threads know (the object handed over, or its owner):
// everything the giving thread did before handOver(token) counts as done before everything the
// taking thread does after takeOver(token). Outside a ThreadSanitizer build both compile to
// nothing.
//
// Work given to Qt as a lambda is not enough: Qt wraps it, and the wrapper (a std::function,
// QtConcurrent's task with its stored call, the event of a queued call) is written after the
// lambda was made and read on the other thread before the lambda's first statement could take
// it over. The pool functions and the inbox here give Qt work that is wrapped before it is
// handed over and that is taken over before Qt's wrapper is read.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QException>
#include <QtCore/QFuture>
#include <QtCore/QFutureInterface>
#include <QtCore/QObject>
#include <QtCore/QRunnable>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <functional>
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
    using Promise = QFutureInterface<std::invoke_result_t<Work&>>;
    Promise promise;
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
            // The result is cleared with the last typed copy of the promise. This one is let
            // go before the end is told, while the future's copies still hold the result, so
            // that the last is one of those, on the thread that read the result: cleared here,
            // after that reading, the checker could not see the two ordered.
            QFutureInterfaceBase finishing = promise;
            promise = Promise();
            finishing.reportFinished();
        });
    promise.setRunnable(task.get());
    pool.start(task.release());
    return promise.future();
}

namespace handover_detail {

// Work posted to another thread as an event of its own: the work and the event are made, and
// handed over, before Qt sees the event; the receiving thread takes the event over before it
// reads any of it, and destroys it, the work unrun if it comes to that. Qt's own queued calls
// would not do: Qt allocates and fills their event after anything the posting thread could hand
// over, and reads it in Qt's header code, compiled into our programs, before the work's first
// statement.
class WorkEvent : public QEvent {
public:
    explicit WorkEvent(std::function<void()> work) : QEvent(kind()), work(std::move(work)) {}
    ~WorkEvent() override { takeOver(this); }

    static QEvent::Type kind() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    void run() { work(); }

private:
    std::function<void()> work;
};

}  // namespace handover_detail

// Takes work that other threads post for the thread it lives in, and runs it there from the
// event loop, in the order posted. Work still waiting when it is destroyed is dropped unrun, so
// it is made a member or a child of the object the work reaches.
class HandOverInbox : public QObject {
public:
    explicit HandOverInbox(QObject* owner = nullptr) : QObject(owner) {}

    // From any thread, once everything the work hands over is written.
    void post(std::function<void()> work) {
        auto* event = new handover_detail::WorkEvent(std::move(work));
        handOver(event);
        QCoreApplication::postEvent(this, event);
    }

protected:
    bool event(QEvent* event) override {
        takeOver(event);
        if (event->type() != handover_detail::WorkEvent::kind()) return QObject::event(event);
        static_cast<handover_detail::WorkEvent*>(event)->run();
        return true;
    }
};

// As QObject::connect(sender, signal, context, slot) with an automatic connection. Emitted on
// context's thread, the signal has slot called at once; emitted on another thread, it has slot
// called from context's event loop, as a queued connection would, by work that an inbox of
// context's takes with copies of the signal's arguments: what the emitting thread did before the
// emission is handed over, and the arguments come back to it only through their reference
// counts, which the checker sees on both threads.
template <typename Sender, typename... Parameters, typename Slot>
QMetaObject::Connection connectHandedOver(const Sender* sender,
                                          void (Sender::*signal)(Parameters...), QObject* context,
                                          Slot slot) {
    auto* inbox = new HandOverInbox(context);
    return QObject::connect(
        sender, signal, inbox,
        [inbox, slot](const std::remove_cvref_t<Parameters>&... arguments) {
            if (QThread::currentThread() == inbox->thread()) {
                slot(arguments...);
                return;
            }
            inbox->post([slot, arguments...] { slot(arguments...); });
        },
        Qt::DirectConnection);
}

}  // namespace quarro
