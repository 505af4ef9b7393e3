/*
 * Checks halvorne::decodeTrainState, which turns the raw bytes of one runtime train object and a
 * catalogue mode into an SdkTrainService. Each test starts from bareTrain, sets some optional
 * parts, encodes the object with gamemem::encodeTrainObject and decodes those bytes again. It then
 * compares the state, activity, presence bits, service track, line reference and times against the
 * rules the case tables spell out. Rows run in a loop under SCOPED_TRACE so a failure names its
 * row, and each row starts from a fresh train and a fresh service so nothing carries over between
 * rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "capture/trains/train_codes.h"
#include "capture/trains/train_state.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/layout/trains.h"
#include "gamemem/train_objects.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace obj = gamemem::layout::train_object;
namespace state = halvorne::train_state;
namespace activity = halvorne::train_activity;

using Mutation = std::function<void(gamemem::TrainObject&)>;

// Encodes into a buffer of exactly obj::objectSize bytes, the size the passing tests hand to the
// decoder; a new FakeAddressSpace is made for every call.
gamemem::Bytes encode(const gamemem::TrainObject& train) {
    gamemem::FakeAddressSpace space;
    gamemem::Bytes bytes(obj::objectSize);
    gamemem::encodeTrainObject(space, train, bytes);
    return bytes;
}

// Only the id is set, to a train-tagged id, so every part is absent; decoded as it is, this gives
// state kNoPart and activity kNone, and each row adds just the parts it is about.
gamemem::TrainObject bareTrain() {
    gamemem::TrainObject train;
    train.id = trainId(3);
    return train;
}

// Passes every position check the service-track test probes: a track-tagged id, a finite fraction
// inside 0 to 1 and a direction of 1.
constexpr gamemem::TrainPosition kValidPosition{
    .track = makeId(IdTag::Track, 9), .fraction = 0.5, .direction = 1};

// A present part 2, even with every field left at its default, is what the decoder reads as motion
// and turns into kMoving.
void withMotion(gamemem::TrainObject& train) { train.part2 = gamemem::TrainMotion{}; }

// One row of the rule table: the change to apply to the bare train, the catalogue mode handed to
// the decoder, and the state and activity expected back.
struct StateCase {
    std::string name;
    Mutation mutate;
    std::uint32_t catalogueMode;
    std::uint32_t state;
    std::uint32_t activity;
};

// The rows pin down precedence: motion beats part 3, part 3 needs both part 0 and part 5 for its
// richer state, and catalogue mode 2 fixes the state whatever the parts while the activity is
// still decoded. For the activity, motion byte 5 is checked first, then codes 0, 1, 3 and 4, then
// motion word 6, which alone also switches the state to kActivity6; code 2 picks nothing of its
// own. Part 7's inputs count only while input 0 is non-zero and part 0 is absent.
TEST(DecodeTrainState, StateAndActivityFollowTheFirstRuleThatApplies) {
    const std::vector<StateCase> cases = {
        {"no part", [](auto&) {}, 0, state::kNoPart, activity::kNone},
        {"part 0 only", [](auto& t) { t.part0 = kValidPosition; }, 0, state::kPositionedOnly,
         activity::kNone},
        {"part 1 only", [](auto& t) { t.part1 = kValidPosition; }, 0, state::kPositionedOnly,
         activity::kNone},
        {"part 7 only", [](auto& t) { t.part7 = gamemem::TrainPart7{}; }, 0, state::kPart7,
         activity::kNone},
        {"part 3 only", [](auto& t) { t.part3TimeB = 0; }, 0, state::kTimed, activity::kNone},
        {"parts 3, 0 and 5",
         [](auto& t) {
             // A time of 0 still makes part 3 present; for the state only its presence matters,
             // not its value.
             t.part3TimeB = 0;
             t.part0 = kValidPosition;
             t.part5 = true;
         },
         0, state::kTimedWithPositionAndPart5, activity::kNone},
        {"parts 3 and 0 without 5",
         [](auto& t) {
             // Part 0 is present here but part 5 is not, so the richer timed state is not chosen.
             t.part3TimeB = 0;
             t.part0 = kValidPosition;
         },
         0, state::kTimed, activity::kNone},
        {"motion", withMotion, 0, state::kMoving, activity::kNone},
        {"motion wins over part 3",
         [](auto& t) {
             withMotion(t);
             // Part 3 on its own would give kTimed; with motion present it no longer decides the
             // state.
             t.part3TimeB = 0;
         },
         0, state::kMoving, activity::kNone},
        {"motion selecting activity 6",
         [](auto& t) {
             withMotion(t);
             // Any non-zero word 6 selects the motion-word activity and with it the kActivity6
             // state.
             t.part2->activity6 = 1;
         },
         0, state::kActivity6, activity::kMotionWord},
        {"motion selecting activity 5",
         [](auto& t) {
             withMotion(t);
             t.part2->activity5 = 1;
         },
         0, state::kMoving, activity::kMotionByte},
        {"activity 5 before 6",
         [](auto& t) {
             withMotion(t);
             // With both set, byte 5 wins, so word 6 is never used and the state stays kMoving.
             t.part2->activity5 = 1;
             t.part2->activity6 = 1;
         },
         0, state::kMoving, activity::kMotionByte},
        {"activity 5 before the code",
         [](auto& t) {
             withMotion(t);
             t.part2->activity5 = 1;
             // Code 3 alone yields kFromCode3 (see its own row), so this row shows byte 5 is
             // checked before the code.
             t.activityCode = 3;
         },
         0, state::kMoving, activity::kMotionByte},
        {"code 3", [](auto& t) { t.activityCode = 3; }, 0, state::kNoPart, activity::kFromCode3},
        {"code 0", [](auto& t) { t.activityCode = 0; }, 0, state::kNoPart, activity::kFromCode0},
        {"code 1", [](auto& t) { t.activityCode = 1; }, 0, state::kNoPart, activity::kFromCode1},
        {"code 4", [](auto& t) { t.activityCode = 4; }, 0, state::kNoPart, activity::kFromCode4},
        {"code 2 falls through to motion",
         [](auto& t) {
             // Code 2 is not among the codes that pick an activity, so decoding goes on to the
             // motion rules and reaches word 6.
             t.activityCode = 2;
             withMotion(t);
             t.part2->activity6 = 7;
         },
         0, state::kActivity6, activity::kMotionWord},
        {"code before activity 6",
         [](auto& t) {
             // Code 0 picks the activity, so word 6 is never consulted and the state stays kMoving
             // rather than kActivity6.
             t.activityCode = 0;
             withMotion(t);
             t.part2->activity6 = 7;
         },
         0, state::kMoving, activity::kFromCode0},
        {"part 7 with input 3",
         [](auto& t) {
             // Input 0 is set, which enables the input rules; of the others only input 3 is set.
             t.part7 = gamemem::TrainPart7{.inputs = {1, 0, 0, 1}};
         },
         0, state::kPart7, activity::kPart7Input3},
        {"part 7 with input 2",
         [](auto& t) {
             t.part7 = gamemem::TrainPart7{.inputs = {1, 0, 1, 0}};
         },
         0, state::kPart7, activity::kPart7Input2},
        {"part 7 with input 1 zero",
         [](auto& t) {
             // With inputs 2 and 3 clear, a zero input 1 gives its own activity; a set input 1
             // (next row) gives none.
             t.part7 = gamemem::TrainPart7{.inputs = {1, 0, 0, 0}};
         },
         0, state::kPart7, activity::kPart7Input1Clear},
        {"part 7 with input 1 set",
         [](auto& t) {
             t.part7 = gamemem::TrainPart7{.inputs = {1, 1, 0, 0}};
         },
         0, state::kPart7, activity::kNone},
        {"part 7 inputs ignored while input 0 is zero",
         [](auto& t) {
             // Input 3 is set as in the first part 7 row, but input 0 is zero, so no input
             // activity is chosen.
             t.part7 = gamemem::TrainPart7{.inputs = {0, 0, 0, 1}};
         },
         0, state::kPart7, activity::kNone},
        {"part 7 inputs ignored with part 0",
         [](auto& t) {
             t.part7 = gamemem::TrainPart7{.inputs = {1, 0, 0, 1}};
             // Adding part 0 turns the same inputs off, while the state stays kPart7.
             t.part0 = kValidPosition;
         },
         0, state::kPart7, activity::kNone},
        {"catalogue mode 2 whatever the parts",
         [](auto& t) {
             withMotion(t);
             // Mode 2 fixes the state, yet the activity is still taken from the parts as usual.
             t.part2->activity6 = 1;
         },
         2, state::kFixedByCatalogue, activity::kMotionWord},
        {"catalogue mode 1 decodes as 0", withMotion, 1, state::kMoving, activity::kNone},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        gamemem::TrainObject train = bareTrain();
        c.mutate(train);
        gamemem::Bytes bytes = encode(train);
        SdkTrainService service;
        // ASSERT returns from the whole test body, so a refused row also ends every row after it.
        ASSERT_TRUE(
            halvorne::decodeTrainState(bytes.data(), bytes.size(), c.catalogueMode, service));
        EXPECT_EQ(service.state, c.state);
        EXPECT_EQ(service.activity, c.activity);
        // The service carries the id read from the object's own bytes.
        EXPECT_EQ(service.train, train.id);
        // Each successful decode in this table sets the Decoded flag, whatever state was chosen.
        EXPECT_TRUE(service.flags & SdkTrainServiceFlag_Decoded);
    }
}

// Bit n of presenceBits follows the presence byte of part n, whether or not the part affects the
// state.
TEST(DecodeTrainState, PresenceBitsMirrorThePresenceBytes) {
    gamemem::TrainObject train = bareTrain();
    train.part1 = kValidPosition;
    train.part4 = true;
    train.part6 = true;
    train.part10 = true;
    gamemem::Bytes bytes = encode(train);
    SdkTrainService service;
    ASSERT_TRUE(halvorne::decodeTrainState(bytes.data(), bytes.size(), 0, service));
    // Parts 1, 4, 6 and 10 give 2 + 16 + 64 + 1024 = 1106.
    EXPECT_EQ(service.presenceBits, (1u << 1) | (1u << 4) | (1u << 6) | (1u << 10));
}

// Each row starts from the valid bare encoding and spoils exactly one thing: an unknown catalogue
// mode, a size one byte short, an id not tagged as a train, or a presence byte of 2; the decoder
// must return false for each.
TEST(DecodeTrainState, RefusesWhatCannotBeDecoded) {
    struct Case {
        std::string name;
        std::function<void(gamemem::Bytes&)> damage;
        // The size handed to the decoder; the buffer itself always holds the full object, so the
        // short row is refused from the size alone.
        std::size_t size;
        std::uint32_t catalogueMode;
    };
    std::vector<Case> cases = {
        {"catalogue mode 3", [](auto&) {}, obj::objectSize, 3},
        {"short copy", [](auto&) {}, obj::objectSize - 1, 0},
        {"id of a track",
         [](auto& b) { gamemem::store(std::span<std::uint8_t>(b), obj::id, trackId(3)); },
         obj::objectSize, 0},
        {"activity code presence 2", [](auto& b) { b[obj::activityCodePresent] = 2; },
         obj::objectSize, 0},
    };
    // One row per part, built from the layout's per-part presence offsets, so every part index up
    // to obj::partCount is covered.
    for (std::size_t part = 0; part < obj::partCount; ++part) {
        cases.push_back({"presence byte 2 in part " + std::to_string(part),
                         [part](auto& b) { b[obj::partPresence[part]] = 2; }, obj::objectSize, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamemem::Bytes bytes = encode(bareTrain());
        c.damage(bytes);
        SdkTrainService service;
        EXPECT_FALSE(halvorne::decodeTrainState(bytes.data(), c.size, c.catalogueMode, service));
    }
    SdkTrainService service;
    // A null data pointer with a full size is refused too.
    EXPECT_FALSE(halvorne::decodeTrainState(nullptr, obj::objectSize, 0, service));
}

// The service track comes from the first present position in the order part 1, the motion position
// in part 2, part 0. If that first present position fails a check, no track is given, and a later
// valid one is not used. A position passes with a track-tagged id, a finite fraction from 0 to 1
// inclusive and a direction of 1 or -1; directions 0 and 2 fail.
TEST(DecodeTrainState, ServiceTrackComesFromTheFirstPresentPosition) {
    const gamemem::TrainPosition other{.track = trackId(4), .fraction = 1.0, .direction = -1};
    const gamemem::TrainPosition motion{.track = trackId(5), .fraction = 0.0, .direction = 1};
    // Puts the position in part 1, first in the order, so the row tests the position checks alone.
    auto withPosition = [](gamemem::TrainPosition position) {
        return [position](gamemem::TrainObject& t) { t.part1 = position; };
    };
    struct Case {
        std::string name;
        Mutation mutate;
        std::uint64_t track;  // 0: no service track
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"part 1 before motion and part 0",
         [&](auto& t) {
             t.part1 = other;
             t.part2 = gamemem::TrainMotion{.position = motion};
             t.part0 = kValidPosition;
         },
         trackId(4)},
        {"motion before part 0",
         [&](auto& t) {
             t.part2 = gamemem::TrainMotion{.position = motion};
             t.part0 = kValidPosition;
         },
         trackId(5)},
        {"part 0 alone", [](auto& t) { t.part0 = kValidPosition; }, kValidPosition.track},
        {"an invalid part 1 hides a valid part 0",
         [](auto& t) {
             // Direction 0 makes part 1 invalid; being present, it still ends the search before
             // part 0.
             t.part1 = gamemem::TrainPosition{.track = trackId(4), .fraction = 0.5, .direction = 0};
             t.part0 = kValidPosition;
         },
         0},
        {"fraction 1 is on the track", withPosition({trackId(6), 1.0, 1}), trackId(6)},
        {"fraction above 1", withPosition({trackId(6), 1.0000001, 1}), 0},
        {"negative fraction", withPosition({trackId(6), -0.0000001, 1}), 0},
        {"fraction NaN", withPosition({trackId(6), nan, 1}), 0},
        {"fraction infinite", withPosition({trackId(6), INFINITY, 1}), 0},
        {"direction 2", withPosition({trackId(6), 0.5, 2}), 0},
        {"station instead of track", withPosition({stationId(6), 0.5, 1}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamemem::TrainObject train = bareTrain();
        c.mutate(train);
        gamemem::Bytes bytes = encode(train);
        SdkTrainService service;
        ASSERT_TRUE(halvorne::decodeTrainState(bytes.data(), bytes.size(), 0, service));
        EXPECT_EQ(service.track, c.track);
        // The TrackAndStation flag is set exactly when a track was taken.
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_TrackAndStation) != 0, c.track != 0);
    }
}

// Part 8 becomes the line reference only when its id is line-tagged and its stop index is not
// negative; otherwise the reference is 0, the stop index -1 and the flag clear. lineKind stays -1
// in every row.
TEST(DecodeTrainState, LineReferenceNeedsALineAndAStopIndex) {
    struct Case {
        std::string name;
        std::optional<gamemem::TrainLineRef> part8;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"line and stop 0", gamemem::TrainLineRef{lineId(2), 0}, true},
        {"line and stop 7", gamemem::TrainLineRef{lineId(2), 7}, true},
        {"negative stop index", gamemem::TrainLineRef{lineId(2), -1}, false},
        {"station instead of line", gamemem::TrainLineRef{stationId(2), 0}, false},
        {"no part 8", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamemem::TrainObject train = bareTrain();
        train.part8 = c.part8;
        gamemem::Bytes bytes = encode(train);
        SdkTrainService service;
        ASSERT_TRUE(halvorne::decodeTrainState(bytes.data(), bytes.size(), 0, service));
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_LineRefAndStopIndex) != 0, c.valid);
        EXPECT_EQ(service.lineRef, c.valid ? c.part8->line : 0u);
        EXPECT_EQ(service.stopIndex, c.valid ? c.part8->stopIndex : -1);
        EXPECT_EQ(service.lineKind, -1);
    }
}

// kLatest is 10^17 - 1, the largest time accepted, while 0 and 10^17 are refused. timeA comes from
// part 2 but is skipped whenever part 3 is present, even when part 3's own timeB is refused; timeC
// from part 7 is taken beside timeB. Each time flag is set exactly when its time is taken.
TEST(DecodeTrainState, TimesAreTakenOnlyWhenValidAndTimeAOnlyWithoutPart3) {
    constexpr std::uint64_t kLatest = 99'999'999'999'999'999ull;
    struct Case {
        std::string name;
        Mutation mutate;
        std::uint64_t timeA, timeB, timeC;  // 0: not taken
    };
    // Builds a mutation giving the train a part 2 whose only set field is the given timeA.
    auto motionAt = [](std::uint64_t time) {
        return [time](gamemem::TrainObject& t) { t.part2 = gamemem::TrainMotion{.timeA = time}; };
    };
    const std::vector<Case> cases = {
        {"timeA 1", motionAt(1), 1, 0, 0},
        {"timeA latest", motionAt(kLatest), kLatest, 0, 0},
        {"timeA 0", motionAt(0), 0, 0, 0},
        {"timeA 10^17", motionAt(kLatest + 1), 0, 0, 0},
        {"timeA skipped when part 3 is present",
         [](auto& t) {
             t.part2 = gamemem::TrainMotion{.timeA = 40};
             t.part3TimeB = 50;
         },
         0, 50, 0},
        {"timeA skipped even when timeB is invalid",
         [](auto& t) {
             t.part2 = gamemem::TrainMotion{.timeA = 40};
             // timeB 0 is refused, yet part 3's presence still blocks timeA, so no time at all is
             // taken.
             t.part3TimeB = 0;
         },
         0, 0, 0},
        {"timeC beside timeB",
         [](auto& t) {
             t.part3TimeB = 50;
             t.part7 = gamemem::TrainPart7{.timeC = 60};
         },
         0, 50, 60},
        {"timeC 10^17", [](auto& t) { t.part7 = gamemem::TrainPart7{.timeC = kLatest + 1}; }, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamemem::TrainObject train = bareTrain();
        c.mutate(train);
        gamemem::Bytes bytes = encode(train);
        SdkTrainService service;
        ASSERT_TRUE(halvorne::decodeTrainState(bytes.data(), bytes.size(), 0, service));
        EXPECT_EQ(service.timeA, c.timeA);
        EXPECT_EQ(service.timeB, c.timeB);
        EXPECT_EQ(service.timeC, c.timeC);
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_TimeA) != 0, c.timeA != 0);
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_TimeB) != 0, c.timeB != 0);
        EXPECT_EQ((service.flags & SdkTrainServiceFlag_TimeC) != 0, c.timeC != 0);
    }
}

}  // namespace
}  // namespace train_test
