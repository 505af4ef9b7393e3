// Cost of one reader frame on the largest world the capture is built for: copying every record
// out of the library (here a scripted stand-in that answers from memory) and converting the
// snapshot into the data map. The world moves between frames as the simulator moves it.

#include "large_world.h"

#include "pipeline/data_map_builder.h"
#include "pipeline/data_map_edits.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/sdk_session.h"
#include "pipeline/session_carry.h"
#include "pipeline/snapshot_capture.h"
#include "pipeline/stale_form_preparation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr SessionHandle sessionHandle = 1;

// Moves the scripted world on, outside the measured time. The double's log of calls would
// otherwise grow by some 20,000 entries a frame.
void nextFrame(benchmark::State& state, scripted::ScriptedSdk& sdk, bool usageRebuilt) {
    state.PauseTiming();
    sdk.edit([&](scripted::Script& script) { large_world::advance(script, usageRebuilt); });
    sdk.calls.clear();
    state.ResumeTiming();
}

// The copy-out alone: every record copied out of the library into the application's snapshot.
void BM_CopyOutOfTheLargeWorld(benchmark::State& state) {
    scripted::ScriptedSdk sdk(large_world::script());
    const auto spares = std::make_shared<quarro::RecordSpares>();
    // A capture before, as on a session that has made frames.
    std::shared_ptr<const quarro::Snapshot> previous = quarro::takeSnapshot(sessionHandle, spares);
    for (auto _ : state) {
        // The previous snapshot is released first, as the session holder releases it, so that
        // the capture fills its storage.
        previous.reset();
        previous = quarro::takeSnapshot(sessionHandle, spares);
        benchmark::DoNotOptimize(previous.get());
        nextFrame(state, sdk, true);
    }
}
BENCHMARK(BM_CopyOutOfTheLargeWorld)->Unit(benchmark::kMillisecond);

// A whole frame: copy-out and conversion, on a session that has made frames before. Arguments:
// the view's scope (AllTracks shows a full page of 500 tracks, TracksWithTrains only the tracks
// with trains) and
// whether the occupations were rebuilt since the previous frame.
void BM_LiveFrameOfTheLargeWorld(benchmark::State& state) {
    const bool usageRebuilt = state.range(1) != 0;
    scripted::ScriptedSdk sdk(large_world::script());
    quarro::SdkSession session(4242);
    session.handle = sessionHandle;
    quarro::ViewRequest view;
    view.scope = static_cast<quarro::ViewScope>(state.range(0));
    // The session's first two frames find no storage left by a released snapshot.
    for (int frame = 0; frame < 2; ++frame) {
        sdk.edit([](scripted::Script& script) { large_world::advance(script, true); });
        benchmark::DoNotOptimize(quarro::buildDataMap(session, 4242, view));
    }
    for (auto _ : state) {
        nextFrame(state, sdk, usageRebuilt);
        const QVariantMap frame = quarro::buildDataMap(session, 4242, view);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_LiveFrameOfTheLargeWorld)
    ->ArgNames({"scope", "usageRebuilt"})
    ->ArgsProduct({{quarro::ViewScope::TracksWithTrains, quarro::ViewScope::AllTracks}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first frame of a session, which has no previous frame to share maps with.
void BM_FirstFrameOfTheLargeWorld(benchmark::State& state) {
    scripted::ScriptedSdk sdk(large_world::script());
    quarro::ViewRequest view;
    view.scope = static_cast<quarro::ViewScope>(state.range(0));
    for (auto _ : state) {
        quarro::SdkSession session(4242);
        session.handle = sessionHandle;
        const QVariantMap frame = quarro::buildDataMap(session, 4242, view);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_FirstFrameOfTheLargeWorld)
    ->Arg(quarro::ViewScope::AllTracks)
    ->Unit(benchmark::kMillisecond);

// The first frame of a session that follows a closed one on the same game, as after a capture
// that the library refused because the game changed under it: the new session takes over
// what the old one left.
void BM_FirstFrameAfterARefusedCapture(benchmark::State& state) {
    scripted::ScriptedSdk sdk(large_world::script());
    quarro::ViewRequest view;
    view.scope = static_cast<quarro::ViewScope>(state.range(0));
    quarro::SessionCarry carry;
    auto session = std::make_unique<quarro::SdkSession>(4242);
    session->handle = sessionHandle;
    for (int frame = 0; frame < 2; ++frame) {
        sdk.edit([](scripted::Script& script) { large_world::advance(script, true); });
        benchmark::DoNotOptimize(quarro::buildDataMap(*session, 4242, view));
    }
    for (auto _ : state) {
        state.PauseTiming();
        carry.keepFrom(*session);
        session = std::make_unique<quarro::SdkSession>(4242);
        session->handle = sessionHandle;
        sdk.edit([](scripted::Script& script) { large_world::advance(script, false); });
        sdk.calls.clear();
        state.ResumeTiming();
        carry.handTo(*session);
        const QVariantMap frame = quarro::buildDataMap(*session, 4242, view);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_FirstFrameAfterARefusedCapture)->Arg(2)->Unit(benchmark::kMillisecond);

// A live frame of the large world, all tracks on its page, after three frames of its session.
QVariantMap lateLiveFrame() {
    scripted::ScriptedSdk sdk(large_world::script());
    quarro::SdkSession session(4242);
    session.handle = sessionHandle;
    quarro::ViewRequest view;
    view.scope = quarro::ViewScope::AllTracks;
    QVariantMap frame;
    for (int made = 0; made < 3; ++made) {
        sdk.edit([](scripted::Script& script) { large_world::advance(script, true); });
        frame = quarro::buildDataMap(session, 4242, view);
    }
    return frame;
}

// The controller's staleness edits on the GUI thread, 1.5 s after the last live frame of a
// session that has made frames before. Argument: 1 with the stale form of the map view's
// signals that the controller prepared shortly before, 0 without (every signal map edited
// afresh, as when the preparation could not start in time).
void BM_StaleEditsOfALiveFrame(benchmark::State& state) {
    const QVariantMap frame = lateLiveFrame();
    const QVariantList mapSignals = frame.value(quarro::key::MapSignals).toList();
    quarro::StaleSignalMemo prepared;
    if (state.range(0) != 0) {
        quarro::StaleFormPreparation preparation;
        preparation.start(mapSignals, {});
        prepared = preparation.take(mapSignals);
    }
    for (auto _ : state) {
        QVariantMap published = frame;
        quarro::resetPath(published, true);
        quarro::resetUsage(published, true);
        quarro::markSignalsStale(published, prepared);
        benchmark::DoNotOptimize(published);
    }
}
BENCHMARK(BM_StaleEditsOfALiveFrame)
    ->ArgName("preparedStaleForm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Making the stale form of the map view's signals ahead, on the preparation's own thread: the
// first time in a session, with nothing known, and after an edit of the frame before, whose
// maps serve the signals that did not change.
void BM_StaleFormPreparation(benchmark::State& state) {
    const QVariantMap frame = lateLiveFrame();
    const QVariantList mapSignals = frame.value(quarro::key::MapSignals).toList();
    quarro::StaleSignalMemo known;
    if (state.range(0) != 0) {
        QVariantMap edited = frame;
        quarro::markSignalsStale(edited);
        // The frame before: the same maps, but for the two signals that alternate.
        QVariantList before = mapSignals;
        before[0] = QVariantMap();
        before[1] = QVariantMap();
        known = {before, edited.value(quarro::key::MapSignals).toList()};
    }
    quarro::StaleFormPreparation preparation;
    for (auto _ : state) {
        preparation.start(mapSignals, known);
        benchmark::DoNotOptimize(preparation.take(mapSignals));
    }
}
BENCHMARK(BM_StaleFormPreparation)
    ->ArgName("lastEditKnown")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
