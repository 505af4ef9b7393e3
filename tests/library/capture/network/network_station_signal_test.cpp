/*
 * Checks how the capture reads stations, their names and signals. Stations and signals come out in
 * slot order, whatever order they are listed in. A station either carries its own name or takes
 * one from the station-name table. A bad own name or name mode fails the whole step, while trouble
 * with the name table only empties names and keeps the step. Signals with an out-of-range field
 * fail the step and empty the output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "gamemem/layout/containers.h"
#include "gamemem/layout/network.h"
#include "gamemem/layout/root.h"
#include "network_world.h"

namespace halvorne::testing {
namespace {

namespace name_layout = gamemem::layout::station_name_slot;

// The own name "ignored" is written, but the name mode sends the lookup to the station-name table.
gamemem::StationSlot namedElsewhere(std::uint32_t slot) {
    return {.id = stationId(slot), .name = "ignored", .nameMode = gamemem::kStationNameTable};
}

class StationTest : public NetworkWorld {
protected:
    // Two stations named by the station-name table.
    void nameBothElsewhere(const std::string& secondName) {
        stations = {namedElsewhere(0), namedElsewhere(1)};
        stationNames = {{.id = stationId(0), .name = "Premier"},
                        {.id = stationId(1), .name = secondName}};
    }

    // Runs the step, which must succeed, and checks what names survived.
    void expectNames(const std::string& first, const std::string& second) {
        ASSERT_TRUE(run());
        ASSERT_EQ(2u, network.stations.size());
        EXPECT_EQ(first, network.stations[0].name);
        EXPECT_EQ(second, network.stations[1].name);
    }
};

using SignalTest = NetworkWorld;

TEST_F(StationTest, DeliversStationsInSlotOrderWithTheirNames) {
    stations = {{.id = stationId(4), .name = "Quarro Centrale et Faubourgs"},
                {.id = stationId(1), .name = "Orvel"},
                namedElsewhere(2)};
    // Station 2 takes its name from the table; the entry for stationId(3) has no matching station
    // and must not add one.
    stationNames = {{.id = stationId(2), .name = "Halvorne-les-Bains"},
                    {.id = stationId(3), .name = "not a station"}};
    ASSERT_TRUE(capture());
    ASSERT_EQ(3u, network.stations.size());
    // Listed as 4, 1, 2 but delivered as 1, 2, 4, because order follows the slot and not the list
    // position.
    EXPECT_EQ(stationId(1), network.stations[0].id);
    EXPECT_EQ("Orvel", network.stations[0].name);
    EXPECT_EQ(stationId(2), network.stations[1].id);
    EXPECT_EQ("Halvorne-les-Bains", network.stations[1].name);
    EXPECT_EQ(stationId(4), network.stations[2].id);
    EXPECT_EQ("Quarro Centrale et Faubourgs", network.stations[2].name);
}

TEST_F(StationTest, OwnNamesAndNameModesDecideWhetherTheStepSucceeds) {
    struct Case {
        const char* name;
        gamemem::StationSlot station;
        bool accepted;
    };
    const Case cases[] = {
        {"own name of 256 bytes", {.id = stationId(0), .name = std::string(256, 's')}, true},
        {"own name of 257 bytes", {.id = stationId(0), .name = std::string(257, 's')}, false},
        {"empty own name", {.id = stationId(0), .name = ""}, true},
        {"name mode 2", {.id = stationId(0), .name = "Orvel", .nameMode = 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stations = {c.station};
        // Unlike a platform name, a station's own name over 256 bytes fails the whole step instead
        // of just being dropped.
        EXPECT_EQ(c.accepted, capture());
        if (c.accepted) {
            ASSERT_EQ(1u, network.stations.size());
            EXPECT_EQ(c.station.name, network.stations[0].name);
        } else {
            expectEmpty();
        }
    }
}

TEST_F(StationTest, AnUnusableNameTableOnlyLeavesNamesEmpty) {
    const std::uint64_t header =
        objects.networkTables + gamemem::layout::network_tables::stationNameTable;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> corrupt;
        const char* firstName;
    };
    // arrange edits the model before writeTables, and corrupt overwrites memory after it, so each
    // case reaches either the table builder or the raw memory.
    const auto nothing = [] {};
    // Problems in the second slot lose only the second name. A zeroed header, shift 17, or a track
    // id written at the second slot's address makes the whole table unusable, so the first name
    // goes too.
    const Case cases[] = {
        {"no slot for the second station", [&] { stationNames.pop_back(); }, nothing, "Premier"},
        {"second name too long", [&] { stationNames[1].name = std::string(257, 'n'); }, nothing,
         "Premier"},
        {"second name with an inner NUL",
         [&] { stationNames[1].name = std::string("Sec\0ond", 7); }, nothing, "Premier"},
        {"second slot naming another station", [&] { stationNames[1].id = stationId(1) + 9; },
         nothing, "Premier"},
        {"table header all zero", nothing, [&] { space.writeBytes(header, gamemem::Bytes(48, 0)); },
         ""},
        {"table with shift 17", nothing,
         [&] { space.writeValue<std::int32_t>(header + gamemem::layout::slot_table::shift, 17); },
         ""},
        {"slot of another kind", nothing,
         [&] { space.writeValue<std::uint64_t>(stationNameTable.slotAddress(1), trackId(1)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nameBothElsewhere("Second");
        c.arrange();
        writeTables();
        c.corrupt();
        // expectNames asserts that run() succeeds, so none of these cases may fail the step.
        expectNames(c.firstName, "");
    }
}

TEST_F(StationTest, NameTableChangesKeepTheStepButLoseTheNames) {
    struct Case {
        const char* name;
        std::function<void()> tear;
        const char* firstName;
    };
    const std::uint64_t header =
        objects.networkTables + gamemem::layout::network_tables::stationNameTable;
    const Case cases[] = {
        {"second name changes between its reads",
         [&] {
             std::uint64_t characters = 0;
             ASSERT_TRUE(
                 space.read(stationNameTable.slotAddress(1) + name_layout::name, &characters, 8));
             // Changes the first character of the second name after its first read, so the two
             // reads disagree.
             space.changeValueAfterRead<char>(readNumberAt(characters), characters, 'Z');
         },
         "Premier"},
        {"second slot changes before its confirmation",
         [&] {
             const std::uint64_t slot = stationNameTable.slotAddress(1);
             // The confirmation is the read of 40 bytes at the second slot's address, and the
             // change lands just before it.
             const std::uint64_t confirmation =
                 readNumber([&](const ReadRecord& r) { return r.address == slot && r.size == 40; });
             space.changeValueAfterRead<std::uint64_t>(confirmation - 1,
                                                       slot + name_layout::name + 16, 6);
         },
         "Premier"},
        {"header changes before the final re-read",
         [&] {
             // A header that differs on its second read drops every name, including the first.
             const std::uint64_t reread = readNumberAt(header, 2);
             space.changeValueAfterRead<std::uint32_t>(reread - 1, header, 0xDEAD);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nameBothElsewhere("Second station name");
        writeTables();
        c.tear();
        expectNames(c.firstName, "");
    }
}

TEST_F(SignalTest, DeliversSignalsInSlotOrderWithEveryField) {
    tracks = {plainTrack(0), plainTrack(1)};
    gamemem::SignalSlot later = plainSignal(7, trackId(1));
    later.kind = 6;
    later.fraction = 0.125;
    later.direction = -1;
    // A value wider than 32 bits shows that textureSetId is carried at full width.
    later.textureSetId = 0x1234567890;
    signals = {later, plainSignal(2, trackId(0))};
    ASSERT_TRUE(capture());
    ASSERT_EQ(2u, network.signals.size());
    // Slot 7 was listed first, but slot 2 comes out first.
    EXPECT_EQ(signalId(2), network.signals[0].id);
    const SignalEntry& entry = network.signals[1];
    EXPECT_EQ(signalId(7), entry.id);
    EXPECT_EQ(trackId(1), entry.track);
    EXPECT_EQ(0.125, entry.fraction);
    EXPECT_EQ(-1, entry.direction);
    EXPECT_EQ(6u, entry.kind);
    EXPECT_EQ(0x1234567890u, entry.textureSetId);
}

TEST_F(SignalTest, OutOfRangeSignalsFailTheStep) {
    struct Case {
        const char* name;
        std::function<void(gamemem::SignalSlot&)> change;
        bool accepted;
    };
    // The cases show these bounds: fraction from 0 to 1 inclusive and not NaN, direction -1
    // accepted but 0 and 2 refused, kind up to 6, and the track must be a nonzero track id present
    // in the table.
    const Case cases[] = {
        {"fraction 0", [](auto& s) { s.fraction = 0; }, true},
        {"fraction 1", [](auto& s) { s.fraction = 1; }, true},
        {"fraction below 0", [](auto& s) { s.fraction = -0.0001; }, false},
        {"fraction above 1", [](auto& s) { s.fraction = 1.0001; }, false},
        {"fraction NaN", [](auto& s) { s.fraction = std::numeric_limits<double>::quiet_NaN(); },
         false},
        {"direction -1", [](auto& s) { s.direction = -1; }, true},
        {"direction 0", [](auto& s) { s.direction = 0; }, false},
        {"direction 2", [](auto& s) { s.direction = 2; }, false},
        {"kind 6", [](auto& s) { s.kind = 6; }, true},
        {"kind 7", [](auto& s) { s.kind = 7; }, false},
        {"track id 0", [](auto& s) { s.track = 0; }, false},
        {"track id of a station", [](auto& s) { s.track = stationId(0); }, false},
        {"track not in the table", [](auto& s) { s.track = trackId(5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracks = {plainTrack(0)};
        stations = {{.id = stationId(0), .name = "Orvel"}};
        gamemem::SignalSlot signal = plainSignal(1, trackId(0));
        c.change(signal);
        // The first signal stays valid, so any failure comes from the changed second signal, and
        // it still empties the output.
        signals = {plainSignal(0, trackId(0)), signal};
        EXPECT_EQ(c.accepted, capture());
        if (!c.accepted) {
            expectEmpty();
        }
    }
}

}  // namespace
}  // namespace halvorne::testing
