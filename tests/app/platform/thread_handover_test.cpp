// Work and signals handed from one thread to another through the event loop, with the hand-over
// named for the race checker: where they run, in what order, with what, and what becomes of work
// still waiting when its receiver goes.

#include "platform/thread_handover.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int patienceMs = 10000;
constexpr int sent = 200;

class Sender : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void numbered(int number, QVariantMap fields);
    void shared(std::shared_ptr<int> value);
};

// What a slot saw: the arguments and the thread it ran on.
struct Delivery {
    int number = -1;
    QVariantMap fields;
    QThread* thread = nullptr;
};

// Runs `emitting` on a thread of its own and waits for its end.
template <typename Emitting>
void onAnotherThread(Emitting emitting) {
    std::thread(emitting).join();
}

// Runs `emitting` on a thread of its own while this thread handles events, until `done` holds
// once the other thread has ended, or for patienceMs. Handling events all the while, this
// thread takes what is handed over while the other is still at work.
template <typename Emitting, typename Done>
bool whileAnotherThreadEmits(Emitting emitting, Done done) {
    std::thread emitter(emitting);
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < patienceMs) QCoreApplication::processEvents();
    emitter.join();
    return QTest::qWaitFor(done, patienceMs);
}

// Every delivery of sender's numbered signal to a slot reached through context.
struct NumberedDeliveries {
    NumberedDeliveries() {
        quarro::connectHandedOver(
            &sender, &Sender::numbered, &context, [this](int number, const QVariantMap& fields) {
                deliveries.push_back({number, fields, QThread::currentThread()});
            });
    }

    Sender sender;
    QObject context;
    std::vector<Delivery> deliveries;
};

QVariantMap fieldsFor(int number) {
    // Written on the emitting thread just before the emission, read by the receiving one.
    return {{QStringLiteral("number"), number},
            {QStringLiteral("text"), QString::number(number * 7)},
            {QStringLiteral("list"), QVariantList{number, number + 1}}};
}

}  // namespace

class ThreadHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void postedWorkRunsOnTheInboxsThreadInTheOrderPosted();
    void aSignalFromAnotherThreadReachesTheSlotOnTheContextsThread();
    void aSignalOnTheContextsThreadReachesTheSlotAtOnce();
    void workStillWaitingWhenTheContextGoesIsDroppedWithItsArguments();
};

void ThreadHandOverTest::postedWorkRunsOnTheInboxsThreadInTheOrderPosted() {
    quarro::HandOverInbox inbox;
    std::vector<int> order;
    std::vector<QThread*> threads;
    QVERIFY(whileAnotherThreadEmits(
        [&] {
            for (int number = 0; number < sent; ++number) {
                inbox.post([&, number] {
                    order.push_back(number);
                    threads.push_back(QThread::currentThread());
                });
            }
        },
        [&] { return order.size() == sent; }));
    for (int number = 0; number < sent; ++number) {
        QCOMPARE(order[number], number);
        QCOMPARE(threads[number], QThread::currentThread());
    }
}

void ThreadHandOverTest::aSignalFromAnotherThreadReachesTheSlotOnTheContextsThread() {
    NumberedDeliveries received;
    QVERIFY(whileAnotherThreadEmits(
        [&] {
            for (int number = 0; number < sent; ++number) {
                QVariantMap fields = fieldsFor(number);
                Q_EMIT received.sender.numbered(number, fields);
                // The emitting thread lets go of its copy at once, while the slot may read it.
                fields.clear();
            }
        },
        [&] { return received.deliveries.size() == sent; }));
    for (int number = 0; number < sent; ++number) {
        const Delivery& delivery = received.deliveries[number];
        QCOMPARE(delivery.number, number);
        QCOMPARE(delivery.fields, fieldsFor(number));
        QCOMPARE(delivery.thread, QThread::currentThread());
    }
}

void ThreadHandOverTest::aSignalOnTheContextsThreadReachesTheSlotAtOnce() {
    NumberedDeliveries received;
    Q_EMIT received.sender.numbered(3, fieldsFor(3));
    QCOMPARE(received.deliveries.size(), std::size_t{1});
    QCOMPARE(received.deliveries.front().number, 3);
    QCOMPARE(received.deliveries.front().fields, fieldsFor(3));
}

void ThreadHandOverTest::workStillWaitingWhenTheContextGoesIsDroppedWithItsArguments() {
    Sender sender;
    auto context = std::make_unique<QObject>();
    int calls = 0;
    quarro::connectHandedOver(&sender, &Sender::shared, context.get(),
                              [&](const std::shared_ptr<int>&) { ++calls; });
    const auto value = std::make_shared<int>(5);
    onAnotherThread([&] {
        for (int turn = 0; turn < 3; ++turn) Q_EMIT sender.shared(value);
    });
    QCOMPARE(value.use_count(), 4);
    context.reset();
    QCOMPARE(value.use_count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
    // The connection went with the context.
    onAnotherThread([&] { Q_EMIT sender.shared(value); });
    QCOMPARE(value.use_count(), 1);
}

QTEST_GUILESS_MAIN(ThreadHandOverTest)
#include "thread_handover_test.moc"
