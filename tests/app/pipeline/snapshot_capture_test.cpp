#include "records.h"
#include "scripted_sdk.h"
#include "interface/status_text.h"

#include "pipeline/sdk_error.h"
#include "pipeline/snapshot_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace records;
using quarro::takeSnapshot;
using scripted::Script;
using scripted::ScriptedSdk;

constexpr SessionHandle session = 7;

template <typename Record>
bool sameBytes(const std::vector<Record>& actual, const std::vector<Record>& expected) {
    return actual.size() == expected.size() &&
           std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(Record)) == 0;
}

// Two stations, three tracks, two trains (one positioned), a signal of each kind of record,
// line stops and a path for the first train, reservations and occupations.
Script busyWorld() {
    Script script;
    script.stations = {station(stationId(1), "Nord"), station(stationId(2), "Sud")};
    script.tracks = {track(trackId(1), stationId(1), 10.0), track(trackId(2), stationId(2), 20.0),
                     track(trackId(3))};
    script.platforms = {platform(trackId(1), stationId(1), "1"),
                        platform(trackId(2), stationId(2), "2A"),
                        platform(trackId(3), stationId(1), "3")};
    script.nodes = {node(trackId(1), 0, 0), node(trackId(2), 1, 0), node(trackId(3), 2, 0)};
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.25, 1, "Express"),
                     train(trainId(2), "Fret")};
    script.services = {service(trainId(1), SdkTrainServiceFlag_LineResolved, "Ligne A"),
                       service(trainId(2), 0)};
    script.details = {detail(trainId(1)), detail(trainId(2))};
    script.signals = {signal(signalId(1), trackId(1)),
                      signal(signalId(2), trackId(2), SignalKind_Balise)};
    script.signalStates = {
        signalState(signalId(1), 6, 2, "quarro:00000000000000aa", "kind.0.state.2"),
        signalState(signalId(2), 0)};
    script.signalTextures = {signalTexture(signalId(1), 3, "/textures/a.png"),
                             signalTexture(signalId(2), 0)};
    script.lineStops = {{trainId(1), {lineStop(trackId(1), 0), lineStop(trackId(2), 1)}}};
    script.paths = {{trainId(1), {trackId(1), trackId(3), trackId(2)}}};
    script.reservations = std::vector{span(trainId(1), trackId(3), 0.0, 1.0)};
    script.occupations =
        std::vector{span(trainId(1), trackId(1), 0.1, 0.3), span(trainId(2), trackId(2), 0.0, 0.5)};
    return script;
}

TEST(TakeSnapshot, CopiesEveryKindInTheLibrarysOrder) {
    const Script script = busyWorld();
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->info.size, sizeof(SdkSnapshotInfo));
    EXPECT_EQ(snapshot->info.trainCount, script.trains.size());
    EXPECT_TRUE(sameBytes(snapshot->trainTable.records, script.trains));
    EXPECT_TRUE(sameBytes(snapshot->serviceTable.records, script.services));
    EXPECT_TRUE(sameBytes(snapshot->detailTable.records, script.details));
    EXPECT_TRUE(sameBytes(snapshot->trackTable.records, script.tracks));
    EXPECT_TRUE(sameBytes(snapshot->stationTable.records, script.stations));
    EXPECT_TRUE(sameBytes(snapshot->signalTable.records, script.signals));
    EXPECT_TRUE(sameBytes(snapshot->nodeTable.records, script.nodes));
    EXPECT_TRUE(sameBytes(snapshot->signalStateTable.records, script.signalStates));
    EXPECT_TRUE(sameBytes(snapshot->signalTextureTable.records, script.signalTextures));
    ASSERT_TRUE(snapshot->reservations.has_value());
    EXPECT_TRUE(sameBytes(*snapshot->reservations, *script.reservations));
    ASSERT_TRUE(snapshot->occupations.has_value());
    EXPECT_TRUE(sameBytes(*snapshot->occupations, *script.occupations));

    for (std::size_t position = 0; position < script.tracks.size(); ++position)
        EXPECT_EQ(snapshot->trackTable.byId.at(script.tracks[position].id), position);
    EXPECT_EQ(snapshot->trainTable.find(trainId(2)), &snapshot->trainTable.records[1]);
    EXPECT_EQ(snapshot->trainTable.find(trainId(3)), nullptr);
}

TEST(TakeSnapshot, GroupsPlatformsByStationAndKeepsTheirOrder) {
    const Script script = busyWorld();
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    ASSERT_EQ(snapshot->platformsByStation.size(), 2u);
    EXPECT_TRUE(sameBytes(snapshot->platformsByStation.at(stationId(1)),
                          {script.platforms[0], script.platforms[2]}));
    EXPECT_TRUE(sameBytes(snapshot->platformsByStation.at(stationId(2)), {script.platforms[1]}));
}

TEST(TakeSnapshot, CallsTheLibraryInTheFixedOrderAndReleasesOnce) {
    ScriptedSdk sdk(busyWorld());
    takeSnapshot(session);

    std::vector<std::string> order;
    for (const scripted::Call& call : sdk.calls) {
        if (order.empty() || order.back() != call.name) order.push_back(call.name);
    }
    const std::vector<std::string> expected = {
        "CaptureSnapshot", "GetSnapshotInfo", "CopyTrains", "CopyTrainServices", "CopyTrainDetails",
        "CopyTracks", "CopyStations", "CopyPlatforms", "CopySignals", "CopyTrackNodes",
        "CopySignalStates", "CopySignalTextures",
        // per train: line stops, then path
        "CopyTrainLineStops", "CopyTrainPathTracks", "CopyTrainLineStops", "CopyTrainPathTracks",
        "CopyTrackReservations", "CopyTrackOccupations"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(sdk.releasedSnapshots, sdk.capturedSnapshots);
    EXPECT_EQ(sdk.capturedSnapshots.size(), 1u);
}

TEST(TakeSnapshot, AnEmptyKindCostsOneCallAndOthersTwo) {
    Script script = busyWorld();
    script.details.clear();
    script.occupations = std::vector<SdkTrackSpan>{};
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    EXPECT_EQ(sdk.callCount("CopyTrainDetails"), 1);
    EXPECT_EQ(sdk.callCount("CopyTrackOccupations"), 1);
    EXPECT_EQ(sdk.callCount("CopyTracks"), 2);
    EXPECT_EQ(sdk.callCount("CopyTrackReservations"), 2);
    EXPECT_TRUE(snapshot->detailTable.records.empty());
    ASSERT_TRUE(snapshot->occupations.has_value());
    EXPECT_TRUE(snapshot->occupations->empty());
}

TEST(TakeSnapshot, NoTrainsMeansNoPerTrainCalls) {
    Script script = busyWorld();
    script.trains.clear();
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    EXPECT_EQ(sdk.callCount("CopyTrainLineStops"), 0);
    EXPECT_EQ(sdk.callCount("CopyTrainPathTracks"), 0);
    EXPECT_TRUE(snapshot->lineStopsByTrain.empty());
    EXPECT_TRUE(snapshot->pathsByTrain.empty());
}

TEST(TakeSnapshot, PerTrainEntriesExistOnlyForTrainsTheLibraryKnows) {
    Script script = busyWorld();
    const std::uint64_t unknown = trainId(3);
    const std::uint64_t emptyPath = trainId(4);
    script.trains.push_back(train(unknown));
    script.trains.push_back(train(emptyPath));
    script.lineStops[emptyPath] = {};
    script.paths[emptyPath] = {};
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    EXPECT_FALSE(snapshot->lineStopsByTrain.contains(unknown));
    EXPECT_FALSE(snapshot->pathsByTrain.contains(unknown));
    ASSERT_TRUE(snapshot->lineStopsByTrain.contains(emptyPath));
    EXPECT_TRUE(snapshot->lineStopsByTrain.at(emptyPath).empty());
    ASSERT_TRUE(snapshot->pathsByTrain.contains(emptyPath));
    EXPECT_TRUE(snapshot->pathsByTrain.at(emptyPath).empty());
    EXPECT_TRUE(
        sameBytes(snapshot->lineStopsByTrain.at(trainId(1)), script.lineStops.at(trainId(1))));
    EXPECT_EQ(snapshot->pathsByTrain.at(trainId(1)), script.paths.at(trainId(1)));
    // A known train with an empty path is asked once; an unknown one is refused at the count.
    EXPECT_EQ(sdk.callCount("CopyTrainPathTracks"), 5);
}

TEST(TakeSnapshot, UsageKindsMayBeMissingIndependently) {
    struct Case {
        const char* name;
        bool reservationsCaptured;
        bool occupationsCaptured;
    };
    const Case cases[] = {
        {"reservations missing", false, true},
        {"occupations missing", true, false},
        {"both missing", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = busyWorld();
        if (!c.reservationsCaptured) script.reservations.reset();
        if (!c.occupationsCaptured) script.occupations.reset();
        ScriptedSdk sdk(script);
        const auto snapshot = takeSnapshot(session);
        EXPECT_EQ(snapshot->reservations.has_value(), c.reservationsCaptured);
        EXPECT_EQ(snapshot->occupations.has_value(), c.occupationsCaptured);
        EXPECT_EQ(sdk.releasedSnapshots.size(), 1u);
    }
}

TEST(TakeSnapshot, RepeatedIdsKeepEveryRecordAndIndexTheFirst) {
    Script script = busyWorld();
    SdkTrack first = track(trackId(9), stationId(1), 1.0);
    SdkTrack second = track(trackId(9), stationId(2), 2.0);
    script.tracks = {first, track(trackId(1)), second};
    script.signals.push_back(script.signals.front());
    ScriptedSdk sdk(script);
    const auto snapshot = takeSnapshot(session);

    EXPECT_EQ(snapshot->trackTable.records.size(), 3u);
    EXPECT_EQ(snapshot->trackTable.byId.at(trackId(9)), 0u);
    EXPECT_EQ(snapshot->trackTable.find(trackId(9))->stationId, stationId(1));
    EXPECT_EQ(snapshot->signalTable.records.size(), script.signals.size());
    EXPECT_EQ(snapshot->signalTable.byId.at(script.signals.front().id), 0u);
}

struct FailureCase {
    std::string name;
    std::function<void(Script&)> stage;
    SdkStatus status;
    std::string call;
    std::string fixedDetail;  // empty: the library's text for the status
};

std::vector<FailureCase> failureCases() {
    std::vector<FailureCase> cases = {
        {"capture refused", [](Script& s) { s.captureStatus = SdkStatus_DataUnavailable; },
         SdkStatus_DataUnavailable, "CaptureSnapshot", ""},
        {"process ended", [](Script& s) { s.captureStatus = SdkStatus_ProcessExited; },
         SdkStatus_ProcessExited, "CaptureSnapshot", ""},
        {"header refused", [](Script& s) { s.infoStatus = SdkStatus_InvalidHandle; },
         SdkStatus_InvalidHandle, "GetSnapshotInfo", ""},
        {"platform catalogue missing",
         [](Script& s) { s.countFailures["CopyPlatforms"] = SdkStatus_DataUnavailable; },
         SdkStatus_DataUnavailable, "CopyPlatforms", "Platform catalog unavailable"},
        {"platform count refused",
         [](Script& s) { s.countFailures["CopyPlatforms"] = SdkStatus_InvalidHandle; },
         SdkStatus_InvalidHandle, "CopyPlatforms", ""},
        {"line stops count refused",
         [](Script& s) { s.countFailures["CopyTrainLineStops"] = SdkStatus_InvalidHandle; },
         SdkStatus_InvalidHandle, "CopyTrainLineStops", ""},
        {"line stops copy unavailable",
         [](Script& s) { s.copyFailures["CopyTrainLineStops"] = SdkStatus_DataUnavailable; },
         SdkStatus_DataUnavailable, "CopyTrainLineStops", ""},
        {"path count failed",
         [](Script& s) { s.countFailures["CopyTrainPathTracks"] = SdkStatus_InternalError; },
         SdkStatus_InternalError, "CopyTrainPathTracks", ""},
        {"path copy too small",
         [](Script& s) { s.copyFailures["CopyTrainPathTracks"] = SdkStatus_BufferTooSmall; },
         SdkStatus_BufferTooSmall, "CopyTrainPathTracks", ""},
        {"reservations count refused",
         [](Script& s) { s.countFailures["CopyTrackReservations"] = SdkStatus_InvalidHandle; },
         SdkStatus_InvalidHandle, "CopyTrackReservations", ""},
        {"occupations copy unavailable",
         [](Script& s) { s.copyFailures["CopyTrackOccupations"] = SdkStatus_DataUnavailable; },
         SdkStatus_DataUnavailable, "CopyTrackOccupations", ""},
        {"tracks copy unavailable",
         [](Script& s) { s.copyFailures["CopyTracks"] = SdkStatus_DataUnavailable; },
         SdkStatus_DataUnavailable, "CopyTracks", ""},
        {"signals copy too small",
         [](Script& s) { s.copyFailures["CopySignals"] = SdkStatus_BufferTooSmall; },
         SdkStatus_BufferTooSmall, "CopySignals", ""},
        {"unknown status", [](Script& s) { s.copyFailures["CopyStations"] = 77; }, 77,
         "CopyStations", ""},
    };
    // Every kind the snapshot cannot do without fails the capture when it is unavailable.
    for (const char* call :
         {"CopyTrains", "CopyTrainServices", "CopyTrainDetails", "CopyTracks", "CopyStations",
          "CopySignals", "CopyTrackNodes", "CopySignalStates", "CopySignalTextures"}) {
        cases.push_back({std::string(call) + " unavailable",
                         [call](Script& s) { s.countFailures[call] = SdkStatus_DataUnavailable; },
                         SdkStatus_DataUnavailable, call, ""});
    }
    return cases;
}

TEST(TakeSnapshot, EveryFailedCallThrowsItsNameAndTextAndReleasesOnce) {
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        Script script = busyWorld();
        c.stage(script);
        ScriptedSdk sdk(script);
        const std::string detail =
            c.fixedDetail.empty() ? halvorne::statusText(c.status) : c.fixedDetail;
        try {
            takeSnapshot(session);
            ADD_FAILURE() << "the capture did not fail";
        } catch (const quarro::Exception& failure) {
            EXPECT_EQ(failure.error.status, static_cast<std::int32_t>(c.status));
            EXPECT_EQ(failure.error.call, c.call);
            EXPECT_EQ(failure.error.detail, detail);
            EXPECT_EQ(std::string(failure.what()), c.call + ": " + detail);
        }
        // The library's snapshot is released exactly once when one was handed over.
        EXPECT_EQ(sdk.releasedSnapshots, sdk.capturedSnapshots);
        EXPECT_LE(sdk.capturedSnapshots.size(), 1u);
    }
}

TEST(TakeSnapshot, AFailedCaptureReleasesNothing) {
    Script script = busyWorld();
    script.captureStatus = SdkStatus_InvalidHandle;
    ScriptedSdk sdk(script);
    EXPECT_THROW(takeSnapshot(session), quarro::Exception);
    EXPECT_TRUE(sdk.releasedSnapshots.empty());
    EXPECT_EQ(sdk.callCount("GetSnapshotInfo"), 0);
}

TEST(TakeSnapshot, OtherExceptionsPassUnchangedAfterTheRelease) {
    Script script = busyWorld();
    script.throwingCall = "CopySignalStates";
    ScriptedSdk sdk(script);
    try {
        takeSnapshot(session);
        ADD_FAILURE() << "the capture did not fail";
    } catch (const quarro::Exception&) {
        ADD_FAILURE() << "the exception was turned into a library failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "scripted failure in CopySignalStates");
    }
    EXPECT_EQ(sdk.releasedSnapshots, sdk.capturedSnapshots);
    EXPECT_EQ(sdk.releasedSnapshots.size(), 1u);
}

TEST(CheckStatus, ReturnsOnlyForZero) {
    ScriptedSdk sdk;
    EXPECT_NO_THROW(quarro::checkStatus(SdkStatus_Ok, "GetVersion"));
    for (const SdkStatus status : {1u, 8u, 11u, 12u, 13u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(status);
        try {
            quarro::checkStatus(status, "OpenProcess");
            ADD_FAILURE() << "no exception";
        } catch (const quarro::Exception& failure) {
            EXPECT_EQ(failure.error.status, static_cast<std::int32_t>(status));
            EXPECT_EQ(std::string(failure.what()),
                      std::string("OpenProcess: ") + halvorne::statusText(status));
        }
    }
}

TEST(QuarroException, TakesOverTheErrorAndLeavesTheSourceEmpty) {
    quarro::SdkError source{8, "CopyPlatforms", "Platform catalog unavailable"};
    const quarro::Exception failure(std::move(source));
    EXPECT_STREQ(failure.what(), "CopyPlatforms: Platform catalog unavailable");
    EXPECT_EQ(failure.error.status, 8);
    EXPECT_EQ(failure.error.call, "CopyPlatforms");
    EXPECT_EQ(failure.error.detail, "Platform catalog unavailable");
    EXPECT_TRUE(source.call.empty());
    EXPECT_TRUE(source.detail.empty());
}

}  // namespace
