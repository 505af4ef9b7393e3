/*
 * Uses the GameRootTest fixture to write track, station, station-name and signal tables into the
 * network tables. Each written slot is then found again through slotAt, starting from the table
 * header at its offset from root.networkTables. The tests compare fields byte for byte at fixed
 * slot offsets, read strings through stringAt, and read track polylines as 16-byte pairs of
 * doubles. They also check that free signal slots carry the tombstone tag.
 */
#include "gamemem/network_objects.h"

#include <gtest/gtest.h>

#include "read_back.h"

namespace gamemem {
namespace {

using namespace gamemem::testing;

using NetworkObjectsTest = GameRootTest;

TEST_F(NetworkObjectsTest, TrackSlotsReadBackAtTheirOffsets) {
    // The second track uses extreme values and a 40-character platform name, which goes to the
    // heap, while the first has an inline name. The empty polyline covers begin equal to end.
    const std::vector<TrackSlot> tracks = {
        {.id = makeId(IdTag::Track, 0, 0x11),
         .linkA = makeId(IdTag::Track, 5),
         .linkB = 0,
         .map = {12.5, -3.25},
         .speed = 30.0f,
         .limitOverride = 0.5f,
         .platformIndex = 0,
         .platformName = "Quai 1",
         .namingMode = kPlatformOwnName,
         .stationId = makeId(IdTag::Station, 2),
         .polyline = {{0, 10}, {0, 5}, {0, 0}}},
        {.id = makeId(IdTag::Track, 5),
         .linkA = makeId(IdTag::Track, 0),
         .linkB = makeId(IdTag::Track, 6),
         .map = {1e9, 0},
         .speed = 10000.0f,
         .limitOverride = -1.0f,
         .platformIndex = 999999,
         .platformName = std::string(40, 'p'),
         .namingMode = kPlatformNumbered,
         .stationId = 0,
         .polyline = {}},
    };
    // Shift 2 gives pages of 4 slots, so a slot number of 5 would land on page 1 at index 1, 1256
    // bytes into that page.
    writeTrackTable(space, root, tracks, {.shift = 2});
    for (const TrackSlot& track : tracks) {
        SCOPED_TRACE(track.id);
        const std::uint64_t slot =
            slotAt(space, root.networkTables + 0x000, idSlotNumber(track.id), 1256);
        expectFields(space, slot,
                     {field("id", 0x000, track.id), field("linkA", 0x008, track.linkA),
                      field("linkB", 0x010, track.linkB), field("x", 0x030, track.map.x),
                      field("y", 0x038, track.map.y), field("speed", 0x080, track.speed),
                      field("limitOverride", 0x084, track.limitOverride),
                      field("platformIndex", 0x0A0, track.platformIndex),
                      field("namingMode", 0x0C8, track.namingMode),
                      field("stationId", 0x0D0, track.stationId)});
        // The platform name is a whole string object starting at 0xA8.
        EXPECT_EQ(stringAt(space, slot + 0x0A8, 1), textBytes(track.platformName));
        const auto begin = readBack<std::uint64_t>(space, slot + 0x1B0);
        const auto end = readBack<std::uint64_t>(space, slot + 0x1B8);
        // Each polyline point takes 16 bytes, so three points span 48 bytes.
        ASSERT_EQ(end - begin, track.polyline.size() * 16);
        for (std::size_t i = 0; i < track.polyline.size(); ++i) {
            EXPECT_EQ(readBack<double>(space, begin + i * 16), track.polyline[i].x);
            EXPECT_EQ(readBack<double>(space, begin + i * 16 + 8), track.polyline[i].y);
        }
    }
}

TEST_F(NetworkObjectsTest, StationAndStationNameSlotsReadBackAtTheirOffsets) {
    const std::vector<StationSlot> stations = {
        {.id = makeId(IdTag::Station, 1), .name = "Kestrel Junction", .nameMode = kStationOwnName},
        {.id = makeId(IdTag::Station, 3), .name = "", .nameMode = kStationNameTable},
    };
    const std::vector<StationNameSlot> names = {{.id = makeId(IdTag::Station, 3), .name = "Varn"}};
    writeStationTable(space, root, stations);
    writeStationNameTable(space, root, names);
    for (const StationSlot& station : stations) {
        SCOPED_TRACE(station.id);
        const std::uint64_t slot =
            slotAt(space, root.networkTables + 0x080, idSlotNumber(station.id), 1000);
        expectFields(space, slot,
                     {field("id", 0x000, station.id), field("nameMode", 0x040, station.nameMode)});
        EXPECT_EQ(stringAt(space, slot + 0x020, 1), textBytes(station.name));
    }
    // The name slot is looked up directly at slot number 3, with 248-byte slots.
    const std::uint64_t nameSlot = slotAt(space, root.networkTables + 0x430, 3, 248);
    expectFields(space, nameSlot, {field("id", 0x000, names[0].id)});
    EXPECT_EQ(stringAt(space, nameSlot + 0x008, 1), textBytes("Varn"));
}

TEST_F(NetworkObjectsTest, SignalSlotsReadBackAtTheirOffsets) {
    const std::vector<SignalSlot> signals = {
        {.id = makeId(IdTag::Signal, 0),
         .kind = 6,
         .textureSetId = 0x1234,
         .track = makeId(IdTag::Track, 4),
         .fraction = 1.0,
         .direction = -1},
        {.id = makeId(IdTag::Signal, 70),
         .kind = 0,
         .textureSetId = 0,
         .track = makeId(IdTag::Track, 0),
         .fraction = 0.25,
         .direction = 1},
    };
    // Shift 4 gives pages of 16 slots, so slot 70 sits on page 4 at index 6, 1200 bytes into that
    // page.
    writeSignalTable(space, root, signals, {.shift = 4, .freeTag = IdTag::Tombstone});
    for (const SignalSlot& signal : signals) {
        SCOPED_TRACE(signal.id);
        const std::uint64_t slot =
            slotAt(space, root.networkTables + 0x380, idSlotNumber(signal.id), 200);
        expectFields(
            space, slot,
            {field("id", 0x000, signal.id), field("kind", 0x030, signal.kind),
             field("textureSetId", 0x038, signal.textureSetId), field("track", 0x040, signal.track),
             field("fraction", 0x048, signal.fraction),
             field("direction", 0x050, signal.direction)});
    }
    // Only slots 0 and 70 are filled, so slot 1 is free and its id field must read
    // 0xFFFF'0000'0000'0000.
    EXPECT_EQ(readBack<std::uint64_t>(space, slotAt(space, root.networkTables + 0x380, 1, 200)),
              0xFFFF'0000'0000'0000u)
        << "free slots carry the tombstone tag";
}

}  // namespace
}  // namespace gamemem
