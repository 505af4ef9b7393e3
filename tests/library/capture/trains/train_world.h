#pragma once
// A small game world holding trains, lines, clocks and the value table in a fake address space,
// and the helpers the train capture tests share to run the step on it and to tear its reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "capture/trains/train_capture.h"
#include "capture/trains/train_codes.h"
#include "fake_game_memory.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "gamemem/train_objects.h"
#include "reading/game_root.h"

namespace train_test {

using gamemem::IdTag;
using gamemem::makeId;

inline std::uint64_t trainId(std::uint32_t slot) { return makeId(IdTag::Train, slot); }
inline std::uint64_t trackId(std::uint32_t slot) { return makeId(IdTag::Track, slot); }
inline std::uint64_t stationId(std::uint32_t slot) { return makeId(IdTag::Station, slot); }
inline std::uint64_t lineId(std::uint32_t slot) { return makeId(IdTag::Line, slot); }

// A live train standing validly on track 1, moving at 12.5.
gamemem::TrainObject liveTrain(std::uint32_t slot);
// A train without live motion, with a valid part 0 position on track 2.
gamemem::TrainObject standingTrain(std::uint32_t slot);
gamemem::CatalogueSlot catalogueEntry(std::uint32_t slot, std::uint32_t catalogueMode = 0);

struct TrainWorld : halvorne::testing::FakeGameRoot {
    std::vector<gamemem::CatalogueSlot> catalogue;
    std::vector<gamemem::TrainObject> runtime;
    std::vector<gamemem::LineSlot> lines;
    std::vector<gamemem::TrainValue> values;
    std::uint64_t valueBuckets = 7;
    std::uint64_t wallClock = 1'700'000'000;
    std::uint64_t gameClock = 5'000'000;

    gamemem::BuiltSlotTable catalogueTable;
    gamemem::BuiltSlotTable runtimeTable;
    gamemem::BuiltSlotTable lineTable;
    std::optional<gamemem::BuiltChainedHash> valueTable;
    halvorne::GameRoot gameRoot;  // located once the world is built

    // Writes everything described above into the space and locates its root; call once.
    void build();

    // The root as a capture locates it now (fails the test when it cannot be located).
    halvorne::GameRoot root();

    // Runs the train step on the space as it is now, with the root located at build time.
    bool capture(std::vector<halvorne::RawTrain>& trains);

    // Where the runtime object or catalogue entry of a train slot lies once built.
    std::uint64_t runtimeObjectAddress(std::uint32_t slot) const;
    std::uint64_t catalogueSlotAddress(std::uint32_t slot) const;
    std::uint64_t lineSlotAddress(std::uint32_t slot) const;

    // The 1-based position, among the reads a capture makes, of the `occurrence`-th read that
    // starts at `address` (0 when the capture never reads there). The capture is run once on
    // the side for this; it does not change the world.
    std::uint64_t readIndexAt(std::uint64_t address, int occurrence = 1);

    // Arranges that `bytes` are written at `target` right after the `occurrence`-th read that
    // starts at `watched` during the next capture.
    void changeAfterReadAt(std::uint64_t watched, int occurrence, std::uint64_t target,
                           gamemem::Bytes bytes);
    // Arranges that the `occurrence`-th read starting at `watched` fails in the next capture.
    void failReadAt(std::uint64_t watched, int occurrence = 1);
};

// A change to a world, before it is built (its description) or after (damage and faults).
using WorldStep = std::function<void(TrainWorld&)>;

// Applies `describe`, builds the world, applies `tear` (either may be empty) and captures.
bool buildAndCapture(TrainWorld& world, const WorldStep& describe, const WorldStep& tear,
                     std::vector<halvorne::RawTrain>& trains);

// The raw train of an id in a capture's output (fails the test when it is missing).
const halvorne::RawTrain& trainOf(const std::vector<halvorne::RawTrain>& trains, std::uint64_t id);

}  // namespace train_test
