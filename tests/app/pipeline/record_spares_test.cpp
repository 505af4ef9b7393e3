// Captures that refill the record tables a released snapshot left must give exactly the
// snapshot a capture into fresh storage gives.

#include "records.h"
#include "scripted_sdk.h"

#include "pipeline/record_spares.h"
#include "pipeline/sdk_error.h"
#include "pipeline/snapshot_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

using namespace records;
using scripted::Script;
using scripted::ScriptedSdk;

constexpr SessionHandle session = 7;

template <typename Record>
::testing::AssertionResult sameTable(const quarro::IdTable<Record>& actual,
                                     const quarro::IdTable<Record>& expected) {
    if (actual.records.size() != expected.records.size() ||
        (!expected.records.empty() && std::memcmp(actual.records.data(), expected.records.data(),
                                                  expected.records.size() * sizeof(Record)) != 0))
        return ::testing::AssertionFailure() << "records differ";
    const std::map<std::uint64_t, std::size_t> actualIndex(actual.byId.begin(), actual.byId.end());
    const std::map<std::uint64_t, std::size_t> expectedIndex(expected.byId.begin(),
                                                             expected.byId.end());
    if (actualIndex != expectedIndex) return ::testing::AssertionFailure() << "indexes differ";
    if (actual.byId.max_load_factor() != 1.0f)
        return ::testing::AssertionFailure()
               << "maximum load factor " << actual.byId.max_load_factor();
    return ::testing::AssertionSuccess();
}

void expectSameSnapshot(const quarro::Snapshot& actual, const quarro::Snapshot& expected) {
    EXPECT_TRUE(sameTable(actual.trainTable, expected.trainTable));
    EXPECT_TRUE(sameTable(actual.serviceTable, expected.serviceTable));
    EXPECT_TRUE(sameTable(actual.detailTable, expected.detailTable));
    EXPECT_TRUE(sameTable(actual.trackTable, expected.trackTable));
    EXPECT_TRUE(sameTable(actual.stationTable, expected.stationTable));
    EXPECT_TRUE(sameTable(actual.signalTable, expected.signalTable));
    EXPECT_TRUE(sameTable(actual.nodeTable, expected.nodeTable));
    EXPECT_TRUE(sameTable(actual.signalStateTable, expected.signalStateTable));
    EXPECT_TRUE(sameTable(actual.signalTextureTable, expected.signalTextureTable));
    EXPECT_EQ(actual.pathsByTrain, expected.pathsByTrain);
    EXPECT_EQ(actual.platformsByStation.size(), expected.platformsByStation.size());
}

Script world() {
    Script script;
    script.stations = {station(stationId(1), "Nord"), station(stationId(2), "Sud")};
    for (std::uint64_t slot = 1; slot <= 5; ++slot) {
        script.tracks.push_back(track(trackId(slot), stationId(1 + slot % 2), 5.0));
        script.nodes.push_back(node(trackId(slot), static_cast<double>(slot), 0.0));
        script.signals.push_back(signal(signalId(slot), trackId(slot)));
        script.signalStates.push_back(signalState(signalId(slot), 6, 1));
        script.signalTextures.push_back(signalTexture(signalId(slot), 3, "/jeu/signal.png"));
    }
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.5, 1, "Express"), train(trainId(2))};
    script.services = {service(trainId(1), SdkTrainServiceFlag_LineResolved, "Ligne")};
    script.details = {detail(trainId(1)), detail(trainId(2))};
    script.paths = {{trainId(1), {trackId(1), trackId(2)}}};
    return script;
}

TEST(RecordSpares, RefilledTablesHoldWhatFreshOnesHold) {
    const std::pair<const char*, std::function<void(Script&)>> steps[] = {
        {"the same world", [](Script&) {}},
        {"the same world again", [](Script&) {}},
        {"a train moves", [](Script& s) { s.trains[0].fraction = 0.9; }},
        {"fewer tracks", [](Script& s) { s.tracks.resize(2); }},
        {"more signals than ever",
         [](Script& s) {
             for (std::uint64_t slot = 6; slot <= 40; ++slot)
                 s.signals.push_back(signal(signalId(slot), trackId(1)));
         }},
        {"a repeated id", [](Script& s) { s.tracks.push_back(track(trackId(1), 0, 99.0)); }},
        {"the records in another order",
         [](Script& s) { std::swap(s.signalStates[0], s.signalStates[4]); }},
        {"ids replaced at the same places", [](Script& s) { s.nodes[2].id = trackId(77); }},
        {"no stations", [](Script& s) { s.stations.clear(); }},
        {"stations again", [](Script& s) { s.stations = {station(stationId(3), "Est")}; }},
    };
    // The previous snapshot released before the next capture, as the session holder does, so
    // that the capture refills its storage; or alive through it, so that the capture refills
    // the storage of the one before.
    for (const bool previousAlive : {false, true}) {
        SCOPED_TRACE(previousAlive ? "previous snapshot alive" : "previous snapshot released");
        Script script = world();
        ScriptedSdk sdk(script);
        const auto spares = std::make_shared<quarro::RecordSpares>();
        std::shared_ptr<const quarro::Snapshot> previous;
        for (const auto& [name, change] : steps) {
            SCOPED_TRACE(name);
            change(script);
            sdk.edit([&](Script& current) { current = script; });
            if (!previousAlive) previous.reset();
            std::shared_ptr<const quarro::Snapshot> refilled =
                quarro::takeSnapshot(session, spares);
            const std::shared_ptr<const quarro::Snapshot> fresh = quarro::takeSnapshot(session);
            expectSameSnapshot(*refilled, *fresh);
            previous = std::move(refilled);
        }
    }
}

TEST(RecordSpares, ACaptureFillsTheStorageOfTheSnapshotReleasedBeforeIt) {
    ScriptedSdk sdk(world());
    const auto spares = std::make_shared<quarro::RecordSpares>();
    std::shared_ptr<const quarro::Snapshot> first = quarro::takeSnapshot(session, spares);
    const SdkSignalTexture* storage = first->signalTextureTable.records.data();
    first.reset();
    const std::shared_ptr<const quarro::Snapshot> second = quarro::takeSnapshot(session, spares);
    EXPECT_EQ(second->signalTextureTable.records.data(), storage);
}

TEST(RecordSpares, AFailedCaptureLeavesItsTablesForTheNext) {
    Script script = world();
    script.copyFailures["CopySignals"] = SdkStatus_InvalidHandle;
    ScriptedSdk sdk(script);
    const auto spares = std::make_shared<quarro::RecordSpares>();
    EXPECT_THROW(quarro::takeSnapshot(session, spares), quarro::Exception);
    sdk.edit([](Script& current) { current.copyFailures.clear(); });
    const std::shared_ptr<const quarro::Snapshot> refilled = quarro::takeSnapshot(session, spares);
    expectSameSnapshot(*refilled, *quarro::takeSnapshot(session));
}

}  // namespace
