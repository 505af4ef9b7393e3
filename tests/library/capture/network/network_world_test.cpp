/*
 * Captures generated worlds of each listed size through a fake that places them in memory, and
 * checks that the network comes back whole. Every track, station and signal must return in order
 * with its id, each track with its station and each signal with its track. There must be one
 * platform per track that has a station, and each station's name must come from wherever its name
 * mode says it lives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "capture/network/network_capture.h"
#include "fake_game_memory.h"
#include "gamemem/world.h"

namespace halvorne {
namespace {

// The generated worlds reach from a handful of objects up to the caps the capture is built
// for; every one of them must come back whole.
TEST(NetworkOfGeneratedWorlds, EveryTrackStationAndSignalComesBack) {
    for (const testing::NamedWorldSize& c : testing::generatedWorldSizes()) {
        SCOPED_TRACE(c.name);
        const gamemem::World world = gamemem::generateWorld(c.size);
        testing::FakePlacedWorld game(world);

        NetworkCapture network;
        ASSERT_TRUE(captureNetwork(gamemem::readThroughAddressSpace, &game.space, game.root, true,
                                   network));

        ASSERT_EQ(world.tracks.size(), network.tracks.size());
        std::size_t platformCount = 0;
        for (std::size_t i = 0; i < world.tracks.size(); ++i) {
            EXPECT_EQ(world.tracks[i].id, network.tracks[i].id);
            EXPECT_EQ(world.tracks[i].stationId, network.tracks[i].stationId);
            // A track counts as a platform exactly when its station id is nonzero.
            platformCount += world.tracks[i].stationId != 0 ? 1 : 0;
        }
        EXPECT_EQ(platformCount, network.platforms.size());

        // Table names are keyed by station id; emplace keeps the first name if an id repeats.
        std::map<std::uint64_t, std::string> tableNames;
        for (const gamemem::StationNameSlot& slot : world.stationNames) {
            tableNames.emplace(slot.id, slot.name);
        }
        ASSERT_EQ(world.stations.size(), network.stations.size());
        for (std::size_t i = 0; i < world.stations.size(); ++i) {
            const gamemem::StationSlot& station = world.stations[i];
            EXPECT_EQ(station.id, network.stations[i].id);
            // Stations in table-name mode must carry the name stored under their id in the
            // separate name table; the others keep their own name.
            const bool inTable = station.nameMode == gamemem::kStationNameTable;
            EXPECT_EQ(inTable ? tableNames[station.id] : station.name, network.stations[i].name);
        }

        ASSERT_EQ(world.signals.size(), network.signals.size());
        for (std::size_t i = 0; i < world.signals.size(); ++i) {
            EXPECT_EQ(world.signals[i].id, network.signals[i].id);
            EXPECT_EQ(world.signals[i].track, network.signals[i].track);
        }
    }
}

}  // namespace
}  // namespace halvorne
