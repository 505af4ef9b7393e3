#include "registry/session_registry.h"
#include "registry/spare_snapshot_storage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace halvorne {
namespace {

// Lists of every kind, some records in each, as a released snapshot holds them.
CapturedSnapshot filledSnapshot(std::size_t records) {
    CapturedSnapshot snapshot;
    snapshot.info.size = sizeof(SdkSnapshotInfo);
    snapshot.info.trainCount = 3;
    snapshot.trains.resize(records);
    snapshot.trainServices.resize(records);
    snapshot.trainDetails.resize(records);
    snapshot.lineStops[1].resize(2);
    snapshot.paths[1].resize(2);
    snapshot.tracks.resize(records);
    snapshot.platforms.resize(records);
    snapshot.stations.resize(records);
    snapshot.signals.resize(records);
    snapshot.signalStates.resize(records);
    snapshot.signalTextures.resize(records);
    snapshot.trackNodes.resize(records);
    snapshot.reservations.resize(records);
    snapshot.occupations.resize(records);
    snapshot.reservationsCaptured = true;
    snapshot.occupationsCaptured = true;
    return snapshot;
}

void expectEmpty(const CapturedSnapshot& s) {
    const SdkSnapshotInfo zero{};
    EXPECT_EQ(0, std::memcmp(&s.info, &zero, sizeof zero));
    EXPECT_TRUE(s.trains.empty() && s.trainServices.empty() && s.trainDetails.empty());
    EXPECT_TRUE(s.lineStops.empty() && s.paths.empty());
    EXPECT_TRUE(s.tracks.empty() && s.platforms.empty() && s.stations.empty());
    EXPECT_TRUE(s.signals.empty() && s.signalStates.empty() && s.signalTextures.empty());
    EXPECT_TRUE(s.trackNodes.empty() && s.reservations.empty() && s.occupations.empty());
    EXPECT_FALSE(s.reservationsCaptured);
    EXPECT_FALSE(s.occupationsCaptured);
}

TEST(SpareSnapshotStorage, NothingKeptGivesAnEmptySnapshot) {
    SpareSnapshotStorage spare;
    const CapturedSnapshot taken = spare.take();
    expectEmpty(taken);
    EXPECT_EQ(0u, taken.signalTextures.capacity());
}

TEST(SpareSnapshotStorage, AReleasedSnapshotsListsComeBackEmptyOnTheirStorage) {
    SpareSnapshotStorage spare;
    CapturedSnapshot released = filledSnapshot(600);  // 1.1 MiB of texture records
    const SdkSignalTexture* textures = released.signalTextures.data();
    const SdkTrain* trains = released.trains.data();
    spare.keep(std::move(released));
    const CapturedSnapshot taken = spare.take();
    expectEmpty(taken);
    EXPECT_EQ(textures, taken.signalTextures.data());
    EXPECT_EQ(trains, taken.trains.data());
    EXPECT_GE(taken.signalTextures.capacity(), 600u);
    // Taken once: the next capture starts on storage of its own.
    EXPECT_EQ(0u, spare.take().signalTextures.capacity());
}

// A list that held less than half of its storage gives it back when it is larger than the
// small lists always kept; a capture that failed trims nothing.
TEST(SpareSnapshotStorage, StorageLargelyUnusedByTheReleasedSnapshotIsGivenBack) {
    struct Case {
        const char* name;
        std::size_t reserved;
        std::size_t used;
        bool released;
        bool kept;
    };
    const std::size_t large = 2 * SpareSnapshotStorage::kAlwaysKeptBytes / sizeof(SdkSignalTexture);
    const std::size_t small = SpareSnapshotStorage::kAlwaysKeptBytes / sizeof(SdkSignalTexture) / 2;
    const Case cases[] = {
        {"large, half used", large, (large + 1) / 2, true, true},
        {"large, less than half used", large, (large + 1) / 2 - 1, true, false},
        {"small, unused", small, 0, true, true},
        {"large, unused by a failed capture", large, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpareSnapshotStorage spare;
        CapturedSnapshot snapshot;
        snapshot.signalTextures.reserve(c.reserved);
        snapshot.signalTextures.resize(c.used);
        if (c.released) {
            spare.keep(std::move(snapshot));
        } else {
            spare.putBack(std::move(snapshot));
        }
        const CapturedSnapshot taken = spare.take();
        EXPECT_TRUE(taken.signalTextures.empty());
        EXPECT_EQ(c.kept ? c.reserved : 0u, taken.signalTextures.capacity());
    }
}

TEST(SpareSnapshotStorage, OneSnapshotsStorageIsKeptAtMost) {
    SpareSnapshotStorage spare;
    CapturedSnapshot first = filledSnapshot(4);
    const SdkTrack* firstTracks = first.tracks.data();
    spare.keep(std::move(first));
    spare.keep(filledSnapshot(8));
    EXPECT_EQ(firstTracks, spare.take().tracks.data());
    EXPECT_EQ(0u, spare.take().tracks.capacity());
}

// A released snapshot's storage serves the next capture only while a session is open to make
// one: once the last session has closed, none of it is held.
TEST(SessionRegistry, KeepsSpareStorageOnlyWhileASessionIsOpen) {
    struct Case {
        const char* name;
        int sessions;
        int closedBeforeRelease;
        int closedAfterRelease;
        bool kept;
    };
    const Case cases[] = {
        {"a session open", 1, 0, 0, true},
        {"the only session closed after the release", 1, 0, 1, false},
        {"one of two sessions closed after the release", 2, 0, 1, true},
        {"both of two sessions closed after the release", 2, 0, 2, false},
        {"released once the last session had closed", 1, 1, 0, false},
        {"released once one of two sessions had closed", 2, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRegistry registry;
        std::vector<std::uint64_t> sessions;
        for (int opened = 0; opened < c.sessions; ++opened)
            sessions.push_back(registry.addSession(std::make_unique<ProcessSession>()));
        const auto closeNext = [&] {
            ASSERT_TRUE(registry.closeSession(sessions.back()));
            sessions.pop_back();
        };
        CapturedSnapshot captured = filledSnapshot(600);
        const SdkSignalTexture* textures = captured.signalTextures.data();
        const std::uint64_t snapshot = registry.addSnapshot(std::move(captured));
        for (int closed = 0; closed < c.closedBeforeRelease; ++closed) closeNext();
        ASSERT_TRUE(registry.releaseSnapshot(snapshot));
        for (int closed = 0; closed < c.closedAfterRelease; ++closed) closeNext();

        const CapturedSnapshot taken = registry.takeSnapshotStorage();
        expectEmpty(taken);
        if (c.kept) {
            EXPECT_EQ(textures, taken.signalTextures.data());
            EXPECT_GE(taken.signalTextures.capacity(), 600u);
        } else {
            EXPECT_EQ(0u, taken.signalTextures.capacity());
            EXPECT_EQ(0u, taken.trains.capacity());
        }
    }
}

}  // namespace
}  // namespace halvorne
