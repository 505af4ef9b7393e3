#include "pipeline/reader_thread.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_builder.h"
#include "pipeline/data_map_keys.h"
#include "platform/free_memory.h"
#include "pipeline/game_detection.h"
#include "pipeline/sdk_error.h"
#include "pipeline/sdk_session.h"
#include "pipeline/sdk_version.h"
#include "pipeline/session_carry.h"

#include <HalvorneSDK.h>

#include <QDebug>

#include <algorithm>
#include <memory>
#include <utility>

namespace quarro {

namespace {

constexpr std::int64_t cyclePeriodMs = 250;
constexpr std::int64_t shortestSleepMs = 20;
constexpr std::int64_t sleepWithoutSessionMs = 1000;

void checkLibraryVersion() {
    SdkVersion version{};
    version.size = sizeof version;
    checkStatus(QuarroInternal_GetVersion(&version), "GetVersion");
    if (!isRequiredSdkVersion(version)) {
        const QByteArray required =
            QStringLiteral("HalvorneSDK %1.x required").arg(requiredSdkVersion()).toUtf8();
        checkStatus(SdkStatus_InvalidArgument, required.constData());
    }
}

// A holder that fails before the library filled its handle goes without any library call.
std::unique_ptr<SdkSession> openSession(std::uint32_t processId) {
    auto session = std::make_unique<SdkSession>(processId);
    checkLibraryVersion();
    checkStatus(QuarroInternal_OpenProcess(HALVORNE_SDK_ABI, processId, &session->handle),
                "OpenProcess");
    return session;
}

}  // namespace

// What the loop keeps from one cycle to the next.
struct ReaderLoopState {
    std::uint64_t previousToken = 0;
    std::unique_ptr<SdkSession> session;
    std::uint32_t processId = 0;
    int framesUnderToken = 0;
    // What the last closed session left for the next one on the same game.
    SessionCarry carry;
    // Set when a session's records were dropped; the heap's free pages go back to the system
    // once the window has let go of the last frame too.
    bool memoryToReturn = false;

    // Closes the session after a failed cycle. What it leaves is kept for its successor on the
    // same game, unless the game has ended.
    void closeSession() {
        if (session && session->processExited == 0) {
            carry.keepFrom(*session);
            session.reset();
        } else {
            dropSession();
        }
    }

    // Closes the session and drops whatever it left.
    void dropSession() {
        const bool closed = session != nullptr;
        session.reset();
        memoryToReturn = carry.drop() || closed || memoryToReturn;
    }

    // The new session takes over what its predecessor left, when both are on the same game.
    void startSession(std::unique_ptr<SdkSession> opened) {
        session = std::move(opened);
        processId = session->processId;
        memoryToReturn = !carry.handTo(*session) || memoryToReturn;
    }
};

ReaderThread::ReaderThread(QObject* parent, ReaderClock& clock) : QThread(parent), clock(clock) {}

void ReaderThread::run() {
    ReaderLoopState state;
    while (!isInterruptionRequested()) {
        const std::int64_t cycleStart = clock.nowMs();
        const std::uint64_t token = request.load();
        if (token != state.previousToken) {
            state.dropSession();
            state.framesUnderToken = 0;
            state.processId = 0;
        }
        if (state.memoryToReturn && !frameInFlight.load()) {
            returnFreeMemory();
            state.memoryToReturn = false;
        }
        if (token != 0 && !frameInFlight.load()) runCycle(token, state);
        // A plain sleep: an interruption request is only noticed at the top of the next cycle.
        clock.sleepMs(state.session
                          ? std::max(shortestSleepMs, cyclePeriodMs - (clock.nowMs() - cycleStart))
                          : sleepWithoutSessionMs);
        state.previousToken = token;
    }
}

void ReaderThread::runCycle(std::uint64_t token, ReaderLoopState& state) {
    try {
        if (!state.session) {
            std::uint32_t processId = static_cast<std::uint32_t>(token);
            if (processId == 0) processId = findGameProcess();
            state.startSession(openSession(processId));
        }
        ViewRequest request;
        {
            const std::lock_guard lock(viewLock);
            request = view;
        }
        const QVariantMap data = buildDataMap(*state.session, state.processId, request);
        if (state.framesUnderToken == 0) {
            qInfo() << "SDK snapshot:" << data.value(key::TrainCount) << data.value(key::TrackCount)
                    << data.value(key::SignalCount);
        }
        ++state.framesUnderToken;
        frameInFlight.store(true);
        Q_EMIT received(token, data);
    } catch (const std::exception& failure) {
        state.closeSession();
        frameInFlight.store(true);
        Q_EMIT received(token, makeStatusData(QString::fromUtf8(failure.what())));
    }
}

}  // namespace quarro
