/*
 * Tests how a train's service and detail are decoded. The cases cover the game and wall clock
 * bounds and the deltas of three time fields against the game clock. They also cover the checks on
 * the detail reference and the confirmation of the service by a second copy and the catalogue
 * entry. Each test builds a one-train world, adjusts the world or its memory after build,
 * captures, and inspects the service and detail flags and values. Failures of decoding are
 * expected to leave the train's live flag and motion intact.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamemem/layout/trains.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace obj = gamemem::layout::train_object;

// The service reports the game clock as the raw clock times 10,000. The deltas divide offsets in
// that unit by 1,000,000: timeA = clock + 3,000,000 gives deltaA 3.0.
constexpr std::uint64_t kClockScale = 10'000;

struct ClockCase {
    std::string name;
    std::uint64_t rawGameClock;
    std::uint64_t wallClock;
    bool gameClockValid;
    bool wallClockValid;
};

TEST(CaptureTrains, GameAndWallClocksAreTakenWithinTheirBounds) {
    // A raw game clock up to 9,999,999,999,999 is accepted and 10,000,000,000,000 is rejected,
    // which also clears the wall clock flag. The wall clock is accepted at 32,503,679,999 and
    // rejected at 32,503,680,000. A game clock of 0 is valid.
    const std::vector<ClockCase> cases = {
        {"largest game clock", 9'999'999'999'999ull, 1'700'000'000, true, true},
        {"game clock one above", 10'000'000'000'000ull, 1'700'000'000, false, false},
        {"game clock 0", 0, 1'700'000'000, true, true},
        {"wall clock just before the year 3000", 12, 32'503'679'999ull, true, true},
        {"wall clock in the year 3000", 12, 32'503'680'000ull, true, false},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        gamemem::TrainObject train = liveTrain(1);
        // Setting timeA makes the TimeA flag expected in every case, even when both clocks are
        // rejected.
        train.part2->timeA = 123;
        world.runtime = {train};
        world.gameClock = c.rawGameClock;
        world.wallClock = c.wallClock;
        world.build();

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const SdkTrainService& service = trainOf(trains, trainId(1)).service;
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_GameClock) != 0, c.gameClockValid);
        // A rejected clock is reported as 0, never as its raw value.
        EXPECT_EQ(service.gameClock, c.gameClockValid ? c.rawGameClock * kClockScale : 0);
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_WallClock) != 0, c.wallClockValid);
        EXPECT_EQ(service.wallClock, c.wallClockValid ? c.wallClock : 0);
        if (!c.gameClockValid) {
            // Without a valid game clock there is nothing to measure against, so deltaA stays 0.
            EXPECT_EQ(service.deltaA, 0.0);
        }
        EXPECT_TRUE(service.flags & SdkTrainServiceFlag_TimeA);
    }
}

struct DeltaCase {
    std::string name;
    // The describe function receives the already scaled game clock, so its offsets are in the
    // object's time unit.
    std::function<void(gamemem::TrainObject&, std::uint64_t clock)> describe;
    double deltaA, deltaB, deltaC;
};

TEST(CaptureTrains, DeltasSetTimesAgainstTheGameClock) {
    const std::vector<DeltaCase> cases = {
        {"timeA ahead",
         [](auto& t, std::uint64_t clock) {
             t.part2 = gamemem::TrainMotion{.timeA = clock + 3'000'000};
         },
         3.0, 0.0, 0.0},
        {"timeA behind is negative",
         [](auto& t, std::uint64_t clock) {
             // Only timeA keeps a negative delta: timeB and timeC behind the clock both read 0.
             t.part2 = gamemem::TrainMotion{.timeA = clock - 2'500'000};
         },
         -2.5, 0.0, 0.0},
        {"timeB ahead", [](auto& t, std::uint64_t clock) { t.part3TimeB = clock + 1'500'000; }, 0.0,
         1.5, 0.0},
        {"timeB behind is 0",
         [](auto& t, std::uint64_t clock) { t.part3TimeB = clock - 1'000'000; }, 0.0, 0.0, 0.0},
        {"timeC ahead",
         [](auto& t, std::uint64_t clock) {
             t.part7 = gamemem::TrainPart7{.timeC = clock + 500'000};
         },
         0.0, 0.0, 0.5},
        {"timeC behind is 0",
         [](auto& t, std::uint64_t clock) { t.part7 = gamemem::TrainPart7{.timeC = clock - 7}; },
         0.0, 0.0, 0.0},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        gamemem::TrainObject train = standingTrain(1);
        // The case's times are set relative to the world's default game clock, scaled by
        // kClockScale.
        c.describe(train, world.gameClock * kClockScale);
        world.runtime = {train};
        world.build();

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const SdkTrainService& service = trainOf(trains, trainId(1)).service;
        // The deltas are checked only once the game clock is known valid, since they are measured
        // against it.
        ASSERT_TRUE(service.flags & SdkTrainServiceFlag_GameClock);
        EXPECT_DOUBLE_EQ(service.deltaA, c.deltaA);
        EXPECT_DOUBLE_EQ(service.deltaB, c.deltaB);
        EXPECT_DOUBLE_EQ(service.deltaC, c.deltaC);
    }
}

struct DetailCase {
    std::string name;
    std::optional<gamemem::TrainDetailRef> part9;
    bool valid;
};

TEST(CaptureTrains, DetailReferenceNeedsTag6AValueAndAnIndex) {
    // A well-formed reference carries the DetailRef tag. The cases reject a train id tag, a value
    // of 0 and a negative index, and index 5 is accepted.
    const std::uint64_t ref = makeId(IdTag::DetailRef, 3);
    const std::vector<DetailCase> cases = {
        {"well formed", gamemem::TrainDetailRef{ref, 99, 0}, true},
        {"index 5", gamemem::TrainDetailRef{ref, 1, 5}, true},
        {"value 0", gamemem::TrainDetailRef{ref, 0, 0}, false},
        {"negative index", gamemem::TrainDetailRef{ref, 99, -1}, false},
        {"train id as ref", gamemem::TrainDetailRef{trainId(3), 99, 0}, false},
        {"no part 9", std::nullopt, false},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        gamemem::TrainObject train = liveTrain(1);
        train.part9 = c.part9;
        world.runtime = {train};
        world.build();

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const SdkTrainDetail& detail = trainOf(trains, trainId(1)).detail;
        EXPECT_EQ((detail.flags & SdkTrainDetailFlag_RefValid) != 0, c.valid);
        // A rejected reference is reported as ref 0, value 0 and index -1.
        EXPECT_EQ(detail.ref, c.valid ? c.part9->ref : 0);
        EXPECT_EQ(detail.refValue, c.valid ? c.part9->refValue : 0);
        EXPECT_EQ(detail.refIndex, c.valid ? c.part9->refIndex : -1);
    }
}

// Changes to the train's runtime object or catalogue entry between the first copy and the
// confirming reads cost the train its decoded service (and detail) only: the step still
// succeeds and the train keeps its motion.
struct UnconfirmedCase {
    std::string name;
    std::function<void(TrainWorld&)> tear;
    bool serviceKept;
    bool detailKept;
};

TEST(CaptureTrains, ServiceIsKeptOnlyWhenConfirmedByASecondCopyAndTheCatalogue) {
    const std::uint64_t ref = makeId(IdTag::DetailRef, 3);
    // After the first read of the runtime table's first page, bytes at offset in the train's
    // object change, so the confirming copy differs from the first.
    auto afterFirstCopy = [](TrainWorld& w, std::uint64_t offset, gamemem::Bytes bytes) {
        w.changeAfterReadAt(w.runtimeTable.pages[0], 1, w.runtimeObjectAddress(1) + offset,
                            std::move(bytes));
    };
    // After the first read of the catalogue's first page, bytes in slot 1's entry change before
    // the catalogue is checked.
    auto afterCatalogueCopy = [](TrainWorld& w, std::uint64_t offset, gamemem::Bytes bytes) {
        w.changeAfterReadAt(w.catalogueTable.pages[0], 1, w.catalogueSlotAddress(1) + offset,
                            std::move(bytes));
    };
    // A change to the detail value costs only the detail. A change to timeA, a presence byte or
    // the catalogue mode, a freed catalogue id, or a failed second read costs both the service and
    // the detail.
    const std::vector<UnconfirmedCase> cases = {
        {"nothing changes", [](TrainWorld&) {}, true, true},
        {"timeA changes",
         [&](TrainWorld& w) { afterFirstCopy(w, obj::timeA, gamemem::Bytes(8, 0x11)); }, false,
         false},
        {"a presence byte changes",
         [&](TrainWorld& w) { afterFirstCopy(w, obj::partPresence[4], {1}); }, false, false},
        {"the detail value changes",
         [&](TrainWorld& w) { afterFirstCopy(w, obj::detailRefValue, gamemem::Bytes(8, 0x22)); },
         true, false},
        {"the catalogue mode changes",
         [&](TrainWorld& w) {
             afterCatalogueCopy(w, gamemem::layout::catalogue_slot::catalogueMode, {1, 0, 0, 0});
         },
         false, false},
        {"the catalogue entry is freed",
         [&](TrainWorld& w) {
             afterCatalogueCopy(w, gamemem::layout::catalogue_slot::id, gamemem::Bytes(8, 0));
         },
         false, false},
        {"the second copy cannot be read",
         [](TrainWorld& w) { w.failReadAt(w.runtimeObjectAddress(1), 1); }, false, false},
    };
    for (const UnconfirmedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(0), catalogueEntry(1)};
        gamemem::TrainObject train = liveTrain(1);
        // Distinct timeA and detail values let the test tell a kept service and detail from zeroed
        // ones.
        train.part2->timeA = 77;
        train.part9 = gamemem::TrainDetailRef{ref, 5, 1};
        world.runtime = {train};
        world.build();
        c.tear(world);

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
        EXPECT_EQ((raw.service.flags & SdkTrainServiceFlag_Decoded) != 0, c.serviceKept);
        EXPECT_EQ(raw.service.timeA, c.serviceKept ? 77u : 0u);
        // A kept service of a live train reports the moving state, and a dropped one reports 0.
        EXPECT_EQ(raw.service.state, c.serviceKept ? halvorne::train_state::kMoving : 0u);
        EXPECT_EQ((raw.detail.flags & SdkTrainDetailFlag_RefValid) != 0, c.detailKept);
        EXPECT_TRUE(raw.live);
        EXPECT_TRUE(raw.positioned);
        // Motion is untouched by every tear: the live train keeps its speed of 12.5.
        EXPECT_EQ(raw.speed, 12.5);
    }
}

TEST(CaptureTrains, UndecodableCatalogueModeLeavesTheServiceButNotTheMotion) {
    TrainWorld world;
    // Catalogue mode 3 cannot be decoded: the service flags and line kind stay 0, but the detail
    // still records the mode and the motion is kept.
    world.catalogue = {catalogueEntry(1, 3)};
    world.runtime = {liveTrain(1)};
    world.build();

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
    EXPECT_EQ(raw.service.flags, 0u);
    EXPECT_EQ(raw.service.lineKind, 0);
    EXPECT_EQ(raw.detail.catalogueMode, 3u);
    EXPECT_TRUE(raw.live);
    EXPECT_TRUE(raw.positioned);
}

TEST(CaptureTrains, APresenceByteOf2OutsideTheLiveFlagOnlyLeavesTheServiceUndecoded) {
    for (std::size_t part = 0; part < obj::partCount; ++part) {
        if (part == 2) {
            continue;  // the live flag fails the step instead
        }
        SCOPED_TRACE(part);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        world.runtime = {liveTrain(1)};
        world.build();
        // Written after build, so it overrides the presence byte that build laid out for this
        // part.
        world.space.writeValue<std::uint8_t>(
            world.runtimeObjectAddress(1) + obj::partPresence[part], 2);

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
        // Whatever part carries the 2, the whole service stays undecoded while the train stays
        // live.
        EXPECT_EQ(raw.service.flags, 0u);
        EXPECT_TRUE(raw.live);
    }
}

}  // namespace
}  // namespace train_test
