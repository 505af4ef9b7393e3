/*
 * Checks that the network capture step either delivers a complete network or fails with its output
 * emptied. The fixture builds a world where every list holds something: two tracks, one of them a
 * platform with its own name, two stations, one named through the station-name table, and one
 * signal. Each test then breaks one thing, such as a refused call, a root other than the captured
 * one, a root or table header changed between reads, an unreadable page or a reader that throws,
 * and expects failure with nothing left behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "gamemem/layout/root.h"
#include "network_world.h"

namespace halvorne::testing {
namespace {

namespace tables = gamemem::layout::network_tables;

// A small network with something in every list.
class NetworkConsistencyTest : public NetworkWorld {
protected:
    NetworkConsistencyTest() {
        stations = {{.id = stationId(0), .name = "Orvel"}, namedElsewhereStation()};
        stationNames = {{.id = stationId(1), .name = "Brannock"}};
        gamemem::TrackSlot platform = plainTrack(1, stationId(0));
        platform.namingMode = gamemem::kPlatformOwnName;
        platform.platformName = "Quai A";
        tracks = {plainTrack(0), platform};
        signals = {plainSignal(0, trackId(0))};
        writeTables();
    }

    // Station 1 has an empty own name and takes its name from the station-name table, which holds
    // "Brannock" for it.
    static gamemem::StationSlot namedElsewhereStation() {
        return {.id = stationId(1), .name = "", .nameMode = gamemem::kStationNameTable};
    }

    std::uint64_t networkTablesWord() const {
        return objects.rootObject + gamemem::layout::root_object::networkTables;
    }
};

TEST_F(NetworkConsistencyTest, AConsistentGameFillsEveryList) {
    ASSERT_TRUE(run());
    EXPECT_EQ(2u, network.tracks.size());
    EXPECT_EQ(1u, network.platforms.size());
    EXPECT_EQ(2u, network.stations.size());
    EXPECT_EQ("Brannock", network.stations[1].name);
    EXPECT_EQ(1u, network.signals.size());
}

TEST_F(NetworkConsistencyTest, RefusedCallsEmptyTheOutput) {
    // The output starts full of garbage so the test can see that a refused call clears it instead
    // of leaving it untouched.
    NetworkCapture output = garbageCapture();
    EXPECT_FALSE(captureNetwork(gamemem::readThroughAddressSpace, &space, root, false, output));
    network = output;
    expectEmpty();

    output = garbageCapture();
    EXPECT_FALSE(captureNetwork(nullptr, &space, root, true, output));
    network = output;
    expectEmpty();
}

TEST_F(NetworkConsistencyTest, ARootOtherThanTheCapturesFails) {
    struct Case {
        const char* name;
        GameRoot given;
    };
    // Shifting either field by 0x1000 gives a root the world was not built for, and the step must
    // notice the mismatch.
    GameRoot moved = root;
    moved.networkTables += 0x1000;
    GameRoot otherBase = root;
    otherBase.moduleBase += 0x1000;
    const Case cases[] = {{"other network tables", moved}, {"other module base", otherBase}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root = c.given;
        EXPECT_FALSE(run());
        expectEmpty();
    }
}

TEST_F(NetworkConsistencyTest, ARootChangingBeforeTheEndCheckFails) {
    // The end check reads the root twice, four words each time.
    const std::uint64_t totalReads = recordReads().size();
    const gamemem::GameRootObjects other = gamemem::buildGameRoot(space, gamemem::kFakeModuleBase);
    // Pointing the module image back at the original root object keeps the run starting on the
    // captured root; only the later change swaps in the other root's network tables.
    space.writeValue<std::uint64_t>(
        gamemem::kFakeModuleBase + gamemem::layout::module_image::rootObject, objects.rootObject);
    space.changeValueAfterRead<std::uint64_t>(totalReads - 8, networkTablesWord(),
                                              other.networkTables);
    EXPECT_FALSE(run());
    expectEmpty();
}

TEST_F(NetworkConsistencyTest, ATableChangingBeforeItsFinalRereadFailsTheStep) {
    struct Case {
        const char* name;
        std::uint64_t header;
    };
    const Case cases[] = {
        {"track table", objects.networkTables + tables::trackTable},
        {"station table", objects.networkTables + tables::stationTable},
        {"signal table", objects.networkTables + tables::signalTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTables();
        const std::uint64_t reread = readNumberAt(c.header, 2);
        // The change is armed just before the header's second read, so the first read sees the
        // original value and the re-read sees another.
        space.changeValueAfterRead<std::uint32_t>(reread - 1, c.header, 0xBEEF);
        EXPECT_FALSE(run());
        expectEmpty();
    }
}

TEST_F(NetworkConsistencyTest, AnUnreadablePageFailsTheStep) {
    // Fails the read that fetches the first track-table page.
    space.failRead(readNumberAt(trackTable.pages[0]));
    EXPECT_FALSE(run());
    expectEmpty();
}

TEST_F(NetworkConsistencyTest, AnExceptionInsideTheStepIsAFailure) {
    struct Thrower {
        gamemem::FakeAddressSpace* space;
        std::uint64_t readsLeft;
    };
    const std::uint64_t totalReads = recordReads().size();
    // Throwing on the first read, the twelfth and the last covers a failure at the start, in the
    // middle and at the very end of the step.
    for (std::uint64_t throwAt : {std::uint64_t{1}, std::uint64_t{12}, totalReads}) {
        SCOPED_TRACE(throwAt);
        Thrower thrower{&space, throwAt};
        network = garbageCapture();
        EXPECT_FALSE(captureNetwork(
            [](void* context, std::uint64_t address, void* destination, std::uint64_t size) {
                auto* t = static_cast<Thrower*>(context);
                // The count drops before the comparison, so a readsLeft of 1 throws on the first
                // read.
                if (--t->readsLeft == 0) {
                    throw std::bad_alloc();
                }
                return t->space->read(address, destination, size);
            },
            &thrower, root, true, network));
        expectEmpty();
    }
}

}  // namespace
}  // namespace halvorne::testing
