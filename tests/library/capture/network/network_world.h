#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/network/network_capture.h"
#include "fake_game_memory.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "gamemem/network_objects.h"

namespace halvorne::testing {

inline std::uint64_t trackId(std::uint32_t slot) {
    return gamemem::makeId(gamemem::IdTag::Track, slot);
}
inline std::uint64_t stationId(std::uint32_t slot) {
    return gamemem::makeId(gamemem::IdTag::Station, slot);
}
inline std::uint64_t signalId(std::uint32_t slot) {
    return gamemem::makeId(gamemem::IdTag::Signal, slot);
}

inline gamemem::TrackSlot plainTrack(std::uint32_t slot, std::uint64_t station = 0) {
    gamemem::TrackSlot track;
    track.id = trackId(slot);
    track.speed = 30;
    track.map = {100.0 + slot, 200.0};
    track.stationId = station;
    return track;
}

inline gamemem::SignalSlot plainSignal(std::uint32_t slot, std::uint64_t track) {
    gamemem::SignalSlot signal;
    signal.id = signalId(slot);
    signal.track = track;
    signal.fraction = 0.5;
    signal.direction = 1;
    signal.kind = 1;
    signal.textureSetId = 0xABC;
    return signal;
}

struct ReadRecord {
    std::uint64_t address;
    std::uint64_t size;
};

// A fake game holding the four network tables. Tests describe slots, write the tables, and
// then may tear or corrupt memory through the fake's fault injection before capturing.
class NetworkWorld : public ::testing::Test, protected FakeGameRoot {
protected:
    void writeTables() {
        trackTable = gamemem::writeTrackTable(space, objects, tracks);
        stationTable = gamemem::writeStationTable(space, objects, stations);
        if (withStationNameTable) {
            stationNameTable = gamemem::writeStationNameTable(space, objects, stationNames);
        }
        signalTable = gamemem::writeSignalTable(space, objects, signals);
    }

    bool run() {
        network = garbageCapture();
        return captureNetwork(gamemem::readThroughAddressSpace, &space, root, true, network);
    }

    bool capture() {
        writeTables();
        return run();
    }

    // Every read one capture makes, in order; the fake is left as it was.
    std::vector<ReadRecord> recordReads() {
        struct Recorder {
            gamemem::FakeAddressSpace* space;
            std::vector<ReadRecord> reads;
        } recorder{&space, {}};
        NetworkCapture scratch;
        captureNetwork(
            [](void* context, std::uint64_t address, void* destination, std::uint64_t size) {
                auto* r = static_cast<Recorder*>(context);
                r->reads.push_back({address, size});
                return r->space->read(address, destination, size);
            },
            &recorder, root, true, scratch);
        return recorder.reads;
    }

    // 1-based position of the first recorded read that matches, counted the way the fake
    // counts for its fault injection; fails the test when there is none.
    std::uint64_t readNumber(const std::function<bool(const ReadRecord&)>& matches,
                             std::uint64_t occurrence = 1) {
        const std::vector<ReadRecord> reads = recordReads();
        for (std::size_t i = 0; i < reads.size(); ++i) {
            if (matches(reads[i]) && --occurrence == 0) {
                return i + 1;
            }
        }
        ADD_FAILURE() << "no such read";
        return 1;
    }

    std::uint64_t readNumberAt(std::uint64_t address, std::uint64_t occurrence = 1) {
        return readNumber([&](const ReadRecord& r) { return r.address == address; }, occurrence);
    }

    // A capture full of data, so that a test sees whether a failed step empties its output.
    static NetworkCapture garbageCapture() {
        NetworkCapture capture;
        capture.platforms.resize(1);
        capture.tracks.resize(1);
        capture.stations.resize(1);
        capture.signals.resize(1);
        return capture;
    }

    void expectEmpty() const {
        EXPECT_TRUE(network.platforms.empty());
        EXPECT_TRUE(network.tracks.empty());
        EXPECT_TRUE(network.stations.empty());
        EXPECT_TRUE(network.signals.empty());
    }

    std::uint64_t trackSlotAddress(std::uint32_t slot) const {
        return trackTable.slotAddress(slot);
    }

    GameRoot root = gameRootOf(objects);
    std::vector<gamemem::TrackSlot> tracks;
    std::vector<gamemem::StationSlot> stations;
    std::vector<gamemem::StationNameSlot> stationNames;
    std::vector<gamemem::SignalSlot> signals;
    bool withStationNameTable = true;
    gamemem::BuiltSlotTable trackTable;
    gamemem::BuiltSlotTable stationTable;
    gamemem::BuiltSlotTable stationNameTable;
    gamemem::BuiltSlotTable signalTable;
    NetworkCapture network;
};

}  // namespace halvorne::testing
