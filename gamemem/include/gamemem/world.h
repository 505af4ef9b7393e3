#pragma once
// A plain description of a game world, in the terms of the game's own objects, and the seeded
// generator that makes one of a chosen size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamemem/network_objects.h"
#include "gamemem/signal_objects.h"
#include "gamemem/train_objects.h"
#include "gamemem/usage_objects.h"

namespace gamemem {

// Length of every generated track, in metres and map units.
inline constexpr double kWorldTrackLength = 100.0;

struct WorldSize {
    std::uint64_t seed = 1;
    std::uint32_t tracks = 50;
    std::uint32_t signals = 20;
    std::uint32_t stations = 4;
    std::uint32_t trains = 6;
    std::uint32_t pathLength = 8;         // tracks in a live train's path
    std::uint32_t reservationSpans = 12;  // aimed at; spread over the live trains
    std::uint32_t occupationSpans = 8;
};

// About 50 tracks, 20 signals and 6 trains that show every case worth seeing.
WorldSize smallWorldSize();
// The caps the capture is built for: 100,000 tracks, 50,000 signals, 3,000 stations, 5,000 trains.
WorldSize largeWorldSize();

// "small", "large", or comma-separated key=value pairs over the small world's values (keys seed,
// tracks, signals, stations, trains, path, reservations, occupations). Answers nothing and sets
// error for text it cannot use.
std::optional<WorldSize> parseWorldSize(std::string_view text, std::string& error);

// Why a size cannot make a world, or empty when it can.
std::string checkWorldSize(const WorldSize& size);

struct World {
    WorldSize size;
    std::vector<TrackSlot> tracks;  // ascending id; consecutive tracks are linked
    std::vector<StationSlot> stations;
    std::vector<StationNameSlot> stationNames;
    std::vector<SignalSlot> signals;
    std::vector<SignalStateSlot> signalStates;
    std::vector<CatalogueSlot> trainCatalogue;
    std::vector<TrainObject> trainObjects;
    std::vector<LineSlot> lines;
    std::vector<TrainValue> trainValues;
    std::vector<TrackReservations> reservations;
    OccupationContainer occupations;
    std::vector<TextureSetNode> textureSets;
    std::vector<std::uint64_t> kindList;
    std::uint64_t wallClock = 0;
    std::uint64_t gameClock = 0;
};

// Throws std::invalid_argument when checkWorldSize finds a fault.
World generateWorld(const WorldSize& size);

// The path a live train at track index takes: the next pathLength tracks along the chain.
std::vector<std::uint64_t> pathFromTrack(const World& world, std::uint32_t index);

// Recomputes reservations ahead of and occupations behind every live, positioned train from
// its current position and path.
void deriveUsage(World& world);

// How many tracks one train reserves and occupies in this world.
std::uint32_t reservedTracksPerTrain(const World& world);
std::uint32_t occupiedTracksPerTrain(const World& world);

}  // namespace gamemem
