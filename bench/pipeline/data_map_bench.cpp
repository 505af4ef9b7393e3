// Cost of one reader frame on the largest world the capture is built for: copying every record
// out of the library (here a scripted stand-in that answers from memory) and converting the
// snapshot into the data map.

#include "records.h"
#include "scripted_sdk.h"

#include "data_map_builder.h"
#include "sdk_session.h"

#include <benchmark/benchmark.h>

namespace {

using namespace records;

constexpr std::uint64_t trackCount = 100'000;
constexpr std::uint64_t signalCount = 50'000;
constexpr std::uint64_t stationCount = 3'000;
constexpr std::uint64_t trainCount = 5'000;
constexpr std::uint64_t pathLength = 100;
constexpr std::uint64_t spanCount = 100'000;

scripted::Script largeWorld()
{
    scripted::Script script;
    for (std::uint64_t slot = 1; slot <= stationCount; ++slot)
        script.stations.push_back(station(stationId(slot), "Gare"));
    for (std::uint64_t slot = 1; slot <= trackCount; ++slot) {
        const std::uint64_t owner = slot % 4 == 0 ? stationId(slot % stationCount + 1) : 0;
        script.tracks.push_back(track(trackId(slot), owner, 20.0));
        script.nodes.push_back(node(trackId(slot), static_cast<double>(slot), 0.0));
    }
    for (std::uint64_t slot = 1; slot <= signalCount; ++slot) {
        const std::uint64_t id = signalId(slot);
        script.signals.push_back(signal(id, trackId(slot * 2), static_cast<std::uint32_t>(slot % 7)));
        script.signalStates.push_back(signalState(id, 6, 1, "quarro:0000000000000001", "kind.0.state.1"));
        script.signalTextures.push_back(signalTexture(id, 3, "/jeu/textures/signal.png"));
    }
    std::vector<SdkTrackSpan> spans;
    for (std::uint64_t slot = 1; slot <= trainCount; ++slot) {
        const std::uint64_t id = trainId(slot);
        script.trains.push_back(slot % 2 == 0 ? positionedTrain(id, trackId(slot * 20), 0.5, 1, "Train")
                                              : train(id, "Train"));
        script.services.push_back(service(id, SdkTrainServiceFlag_LineResolved, "Ligne"));
        script.details.push_back(detail(id));
        auto &path = script.paths[id];
        for (std::uint64_t step = 0; step < pathLength; ++step)
            path.push_back(trackId((slot * 20 + step) % trackCount + 1));
        script.lineStops[id] = {lineStop(trackId(slot), 0)};
    }
    for (std::uint64_t slot = 0; slot < spanCount; ++slot)
        spans.push_back(span(trainId(slot % trainCount + 1), trackId(slot % trackCount + 1), 0.0, 1.0));
    script.reservations = spans;
    script.occupations = spans;
    return script;
}

void BM_LiveFrameOfTheLargeWorld(benchmark::State &state)
{
    const scripted::ScriptedSdk sdk(largeWorld());
    quarro::SdkSession session(4242);
    session.handle = 1;
    quarro::ViewRequest view;
    view.scope = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        const QVariantMap frame = quarro::buildDataMap(session, 4242, view);
        benchmark::DoNotOptimize(frame);
    }
}
// Scope 2 shows a full page of 500 tracks; scope 0 only the tracks with trains.
BENCHMARK(BM_LiveFrameOfTheLargeWorld)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
