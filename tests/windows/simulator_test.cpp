// The Windows library against the Windows simulator: sessions, their limit, a capture of the
// frozen small world compared with the simulator's own description, and the game's end.
#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "registry_fixtures.h"
#include "sim_process.h"
#include "windows_paths.h"
#include "world_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace halvorne::test {
namespace {

using brannock::testing::gameId;
using brannock::testing::SimProcess;
using nlohmann::json;

// Every record of one kind, through the count the library answers for too small a buffer.
template <class Record, class Copy>
std::vector<Record> copyAll(SnapshotHandle snapshot, Copy copy) {
    // The first call, with no buffer and capacity 0, only learns the count, so Ok and
    // BufferTooSmall are both accepted. The second call copies into a buffer of that size, and the
    // vector is cut to the count it reports: five signals give BufferTooSmall and 5, then Ok and
    // 5.
    uint32_t count = 0;
    const SdkStatus sizing = copy(snapshot, nullptr, 0, &count);
    EXPECT_TRUE(sizing == SdkStatus_Ok || sizing == SdkStatus_BufferTooSmall) << sizing;
    std::vector<Record> records(count);
    EXPECT_EQ(copy(snapshot, records.data(), count, &count), SdkStatus_Ok);
    records.resize(count);
    return records;
}

std::map<unsigned long long, const json*> byId(const json& list) {
    std::map<unsigned long long, const json*> found;
    for (const json& item : list) {
        // The description writes ids as hex strings, so they are parsed here to compare with the
        // library's integers. A repeated id keeps the last item, and the pointers stay valid only
        // while the json they point into is alive.
        found[gameId(item.at("id"))] = &item;
    }
    return found;
}

class Simulator : public ::testing::Test {
protected:
    // The description is written before the READY line.
    Simulator() { simulator.awaitReady(); }

    SdkStatus open(SessionHandle& handle) {
        // Preset to a non-zero value so the tests can see a failed open write 0 back. Only
        // successful sessions are recorded for TearDown.
        handle = 12345;
        const SdkStatus status = QuarroInternal_OpenProcess(2, simulator.id(), &handle);
        if (status == SdkStatus_Ok) {
            sessions_.push_back(handle);
        }
        return status;
    }
    void TearDown() override {
        // Statuses are ignored, so a session a test already closed, as eight[3] is, does not fail
        // here.
        for (SessionHandle handle : sessions_) {
            QuarroInternal_CloseSession(handle);
        }
    }

    ScratchDir dir;
    // Members are built in declaration order, so the scratch directory and descriptionFile exist
    // before the simulator starts with --describe naming that file.
    const std::filesystem::path descriptionFile = dir.path() / "world.json";
    SimProcess simulator{
        {"--tick-ms", "0", "--rebuild-seconds", "0", "--describe", descriptionFile.string()}};
    // The text after the first colon of this value is what the capture test compares with the
    // snapshot's binarySha256.
    const std::string supported = supportedBuildOf(SimProcess::executable().string());

private:
    std::vector<SessionHandle> sessions_;
};

TEST_F(Simulator, OnlyTheSupportedBuildOpensASession) {
    struct Case {
        const char* name;
        const std::string* build;
        SdkStatus status;
    };
    const Case cases[] = {
        {"built-in build", nullptr, SdkStatus_UnsupportedBinary},
        {"simulator made the supported build", &supported, SdkStatus_Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is set for this iteration only. The null build is the case named "built-in
        // build", which is expected to be refused as UnsupportedBinary.
        ScopedEnv build("HALVORNE_SUPPORTED_BUILD", c.build);
        SessionHandle handle = 0;
        EXPECT_EQ(open(handle), c.status);
        EXPECT_EQ(handle != 0, c.status == SdkStatus_Ok);
    }
}

TEST_F(Simulator, TheNinthSessionFindsNoRoomUntilOneIsClosed) {
    ScopedEnv build("HALVORNE_SUPPORTED_BUILD", &supported);
    std::vector<SessionHandle> eight(8);
    for (SessionHandle& handle : eight) {
        ASSERT_EQ(open(handle), SdkStatus_Ok);
    }
    SessionHandle ninth = 0;
    // With eight sessions open, the ninth is refused as ResourceLimit and its handle is left at 0;
    // closing one of them, here the fourth, frees room.
    EXPECT_EQ(open(ninth), SdkStatus_ResourceLimit);
    EXPECT_EQ(ninth, 0u);
    ASSERT_EQ(QuarroInternal_CloseSession(eight[3]), SdkStatus_Ok);
    EXPECT_EQ(open(ninth), SdkStatus_Ok);
    // The new handle must exceed the eighth, so a freed handle number is not handed out again.
    EXPECT_GT(ninth, eight[7]) << "handles are never reused";
}

TEST_F(Simulator, ACaptureOfTheFrozenWorldMatchesItsDescription) {
    ScopedEnv build("HALVORNE_SUPPORTED_BUILD", &supported);
    const json world = brannock::testing::readWorldDescription(descriptionFile);
    SessionHandle session = 0;
    ASSERT_EQ(open(session), SdkStatus_Ok);
    SnapshotHandle snapshot = 0;
    ASSERT_EQ(QuarroInternal_CaptureSnapshot(session, &snapshot), SdkStatus_Ok);

    SdkSnapshotInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(QuarroInternal_GetSnapshotInfo(snapshot, &info), SdkStatus_Ok);
    EXPECT_EQ(info.processId, simulator.id());
    // The description holds numbers as JSON numbers, read here as double and compared with the
    // integer fields.
    EXPECT_EQ(info.processId, world.at("processId").get<double>());
    EXPECT_EQ(info.trackCount, world.at("tracks").size());
    EXPECT_EQ(info.stationCount, world.at("stations").size());
    EXPECT_EQ(info.signalCount, world.at("signals").size());
    EXPECT_EQ(std::string(info.binarySha256), supported.substr(supported.find(':') + 1));

    const auto tracks = byId(world.at("tracks"));
    const auto nodes = copyAll<SdkTrackNode>(snapshot, QuarroInternal_CopyTrackNodes);
    EXPECT_EQ(nodes.size(), tracks.size());
    for (const SdkTrackNode& node : nodes) {
        SCOPED_TRACE("track " + std::to_string(node.id));
        // The ASSERT ends the whole test at the first id the description lacks, so the at() lookup
        // below never throws.
        ASSERT_EQ(tracks.count(node.id), 1u);
        const json& track = *tracks.at(node.id);
        EXPECT_EQ(node.linkA, gameId(track.at("linkA")));
        EXPECT_EQ(node.linkB, gameId(track.at("linkB")));
        EXPECT_EQ(node.x, track.at("x").get<double>());
        EXPECT_EQ(node.y, track.at("y").get<double>());
    }

    const auto signals = byId(world.at("signals"));
    for (const SdkSignal& signal : copyAll<SdkSignal>(snapshot, QuarroInternal_CopySignals)) {
        SCOPED_TRACE("signal " + std::to_string(signal.id));
        ASSERT_EQ(signals.count(signal.id), 1u);
        const json& described = *signals.at(signal.id);
        EXPECT_EQ(signal.track, gameId(described.at("track")));
        EXPECT_EQ(signal.fraction, described.at("fraction").get<double>());
        EXPECT_EQ(signal.direction, described.at("direction").get<double>());
        EXPECT_EQ(signal.kind, described.at("kind").get<double>());
    }

    const auto stations = byId(world.at("stations"));
    for (const SdkStation& station : copyAll<SdkStation>(snapshot, QuarroInternal_CopyStations)) {
        // Stations are checked only for presence; their count was already compared through info.
        EXPECT_EQ(stations.count(station.id), 1u) << station.id;
    }

    const auto trains = byId(world.at("trains"));
    int positioned = 0;
    for (const SdkTrain& train : copyAll<SdkTrain>(snapshot, QuarroInternal_CopyTrains)) {
        SCOPED_TRACE("train " + std::to_string(train.id));
        ASSERT_EQ(trains.count(train.id), 1u);
        const json& described = *trains.at(train.id);
        // A train is compared only when the library flags it positioned and the description gives
        // a non-null motionPosition. positioned counts such trains, and at least one is required.
        if ((train.flags & SdkTrainFlag_Positioned) == 0 || !described.contains("motionPosition") ||
            described.at("motionPosition").is_null()) {
            continue;
        }
        const json& motion = described.at("motionPosition");
        ++positioned;
        EXPECT_EQ(train.track, gameId(motion.at("track")));
        // EXPECT_FLOAT_EQ compares as float within four units in the last place, unlike the exact
        // comparisons elsewhere.
        EXPECT_FLOAT_EQ(train.fraction, motion.at("fraction").get<double>());
        EXPECT_EQ(train.direction, motion.at("direction").get<double>());
    }
    EXPECT_GT(positioned, 0);

    // Texture files resolve to the very files the game names, in Windows form.
    // Keyed by the set and the entry's two relative parts, which the record carries too.
    std::map<std::tuple<unsigned long long, std::string, std::string>, std::string> files;
    for (const json& set : world.at("textureSets")) {
        for (const json& entry : set.at("entries")) {
            std::string file = entry.at("file").get<std::string>();
            // The library's paths are required to use backslashes only, so the description's
            // forward slashes are converted before the comparison.
            std::replace(file.begin(), file.end(), '/', '\\');
            files[{gameId(set.at("id")), entry.at("relPathA").get<std::string>(),
                   entry.at("relPathB").get<std::string>()}] = file;
        }
    }
    int resolved = 0;
    for (const SdkSignalTexture& texture :
         copyAll<SdkSignalTexture>(snapshot, QuarroInternal_CopySignalTextures)) {
        if ((texture.flags & SdkSignalTextureFlag_FileExists) == 0) {
            continue;
        }
        SCOPED_TRACE(texture.texturePath);
        ++resolved;
        EXPECT_TRUE(isDrivePathWithBackslashes(texture.texturePath));
        const auto key = std::make_tuple(texture.textureSet, std::string(texture.relPathA),
                                         std::string(texture.relPathB));
        // files[key] inserts an empty string for a key the description lacks, so such a texture
        // fails against an empty expected path instead of throwing.
        EXPECT_EQ(texture.texturePath, files[key]);
    }
    EXPECT_GT(resolved, 0) << "the texture files are copied beside the simulator before the suite";
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
}

TEST_F(Simulator, ACaptureAfterTheGameEndedReportsItsEnd) {
    ScopedEnv build("HALVORNE_SUPPORTED_BUILD", &supported);
    SessionHandle session = 0;
    ASSERT_EQ(open(session), SdkStatus_Ok);
    // kill waits until the simulator is gone, so the capture below meets an ended process.
    simulator.kill();
    // Preset to a non-zero value so the test can see the failed capture write 0.
    SnapshotHandle snapshot = 12345;
    EXPECT_EQ(QuarroInternal_CaptureSnapshot(session, &snapshot), SdkStatus_ProcessExited);
    EXPECT_EQ(snapshot, 0u);
}

}  // namespace
}  // namespace halvorne::test
