#include "large_world.h"

#include "records.h"

#include <cmath>

namespace large_world {

namespace {

using namespace records;

constexpr std::uint64_t trackCount = 100'000;
constexpr std::uint64_t signalCount = 50'000;
constexpr std::uint64_t stationCount = 3'000;
constexpr std::uint64_t trainCount = 5'000;
constexpr std::uint64_t pathLength = 100;
constexpr std::uint64_t spanCount = 100'000;
constexpr std::int32_t alternatingStates[] = {9, 10};
constexpr double stepPerFrame = 0.01;

double advanced(double fraction) { return std::fmod(fraction + stepPerFrame, 1.0); }

}  // namespace

scripted::Script script() {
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
        const std::int32_t state = slot <= 2 ? alternatingStates[slot - 1] : 1;
        script.signals.push_back(
            signal(id, trackId(slot * 2), static_cast<std::uint32_t>(slot % 7)));
        script.signalStates.push_back(
            signalState(id, 6, state, "quarro:0000000000000001", "kind.0.state.1"));
        script.signalTextures.push_back(signalTexture(id, 3, "/jeu/textures/signal.png"));
    }
    std::vector<SdkTrackSpan> spans;
    for (std::uint64_t slot = 1; slot <= trainCount; ++slot) {
        const std::uint64_t id = trainId(slot);
        script.trains.push_back(slot % 2 == 0
                                    ? positionedTrain(id, trackId(slot * 20), 0.5, 1, "Train")
                                    : train(id, "Train"));
        script.services.push_back(service(id, SdkTrainServiceFlag_LineResolved, "Ligne"));
        script.details.push_back(detail(id));
        auto& path = script.paths[id];
        for (std::uint64_t step = 0; step < pathLength; ++step)
            path.push_back(trackId((slot * 20 + step) % trackCount + 1));
        script.lineStops[id] = {lineStop(trackId(slot), 0)};
    }
    for (std::uint64_t slot = 0; slot < spanCount; ++slot)
        spans.push_back(
            span(trainId(slot % trainCount + 1), trackId(slot % trackCount + 1), 0.0, 0.5));
    script.reservations = spans;
    script.occupations = spans;
    return script;
}

void advance(scripted::Script& script, bool usageRebuilt) {
    for (SdkTrain& train : script.trains) {
        if (train.flags & SdkTrainFlag_Positioned) train.fraction = advanced(train.fraction);
    }
    for (std::size_t index = 0; index < 2; ++index) {
        std::int32_t& state = script.signalStates[index].state;
        state = state == alternatingStates[0] ? alternatingStates[1] : alternatingStates[0];
    }
    if (!usageRebuilt) return;
    for (SdkTrackSpan& span : *script.occupations) {
        span.begin = advanced(span.begin);
        span.end = advanced(span.end);
    }
}

}  // namespace large_world
