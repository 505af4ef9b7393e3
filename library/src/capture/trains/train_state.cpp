/*
 * Decodes one copy of a train runtime object into an SdkTrainService without reading memory.
 * decodeTrainState checks the size, catalogue mode, train id tag and that every presence byte is 0
 * or 1. From the parts present it then derives the presence bits, activity, track, line reference,
 * times and state. Presence bytes decide which fields are looked at, so no field of an absent part
 * is taken. The position, time and part helpers are shared with the runtime and service code.
 */
#include "capture/trains/train_state.h"

#include <cmath>

#include "capture/trains/train_codes.h"
#include "capture/trains/train_layout.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"

namespace halvorne {

namespace train_object = train_layout::train_object;
namespace activity = train_activity;
namespace state = train_state;

namespace {

// 10^17 minus 1, so isValidGameTime accepts 1 through 99,999,999,999,999,999 and rejects 0.
constexpr std::uint64_t kLatestGameTime = 99'999'999'999'999'999ull;

// The code at the activity-code field only counts when its own presence byte is 1.
constexpr std::uint32_t kActivityFromCode[] = {activity::kFromCode0, activity::kFromCode1,
                                               activity::kNone, activity::kFromCode3,
                                               activity::kFromCode4};

std::uint8_t loadByte(std::span<const std::uint8_t> object, std::size_t offset) {
    return object[offset];
}

// Only 0 and 1 are flags; any larger byte makes the whole copy undecodable.
bool isFlagByte(std::uint8_t value) { return value <= 1; }

bool presenceBytesAreFlags(std::span<const std::uint8_t> object) {
    // Every part presence byte and the activity-code presence byte must be flags before
    // hasTrainPart's test for exactly 1 can be relied on.
    for (std::size_t offset : train_object::kPartPresence) {
        if (!isFlagByte(loadByte(object, offset))) {
            return false;
        }
    }
    return isFlagByte(loadByte(object, train_object::kActivityCodePresent));
}

// Bit n is set when part n is present; for example, parts 0 and 2 present give 0b101, which is 5.
std::uint32_t presenceBitsOf(std::span<const std::uint8_t> object) {
    std::uint32_t bits = 0;
    for (std::size_t part = 0; part < train_object::kPartCount; ++part) {
        if (hasTrainPart(object, part)) {
            bits |= 1u << part;
        }
    }
    return bits;
}

std::uint32_t activityFromCode(std::span<const std::uint8_t> object) {
    if (loadByte(object, train_object::kActivityCodePresent) != 1) {
        return activity::kNone;
    }
    auto code = loadField<std::uint32_t>(object, train_object::kActivityCode);
    if (code >= std::size(kActivityFromCode)) {
        return activity::kNone;
    }
    return kActivityFromCode[code];
}

std::uint32_t activityFromPart7(std::span<const std::uint8_t> object) {
    // Input n is the nth 32-bit value from kPart7Inputs, 4 bytes apart.
    auto input = [&](std::size_t index) {
        return loadField<std::uint32_t>(object, train_object::kPart7Inputs + 4 * index);
    };
    // Reached only when input 0 is nonzero. Input 3 outranks input 2, and otherwise a zero input 1
    // gives kPart7Input1Clear.
    if (input(3) != 0) {
        return activity::kPart7Input3;
    }
    if (input(2) != 0) {
        return activity::kPart7Input2;
    }
    return input(1) == 0 ? activity::kPart7Input1Clear : activity::kNone;
}

// The first match decides, in this order: the motion byte with part 2 present, a usable activity
// code, the motion word with part 2 present, then the part 7 inputs when part 0 is absent. For
// example, part 2 with both motion fields set gives kMotionByte.
std::uint32_t decodeActivity(std::span<const std::uint8_t> object) {
    bool motion = hasTrainPart(object, 2);
    if (motion && loadByte(object, train_object::kSelectsActivity5) != 0) {
        return activity::kMotionByte;
    }
    if (std::uint32_t fromCode = activityFromCode(object); fromCode != activity::kNone) {
        return fromCode;
    }
    if (motion && loadField<std::uint64_t>(object, train_object::kSelectsActivity6) != 0) {
        return activity::kMotionWord;
    }
    if (!hasTrainPart(object, 0) && hasTrainPart(object, 7) &&
        loadField<std::uint32_t>(object, train_object::kPart7Inputs) != 0) {
        return activityFromPart7(object);
    }
    return activity::kNone;
}

void decodeServiceTrack(std::span<const std::uint8_t> object, SdkTrainService& service) {
    // Part 1's position is preferred, then part 2's, then part 0's. Only the first present part is
    // tried, so an invalid part 1 position leaves the track unset even if part 2 holds a valid
    // one.
    std::size_t position;
    if (hasTrainPart(object, 1)) {
        position = train_object::kPart1Position;
    } else if (hasTrainPart(object, 2)) {
        position = train_object::kPart2Position;
    } else if (hasTrainPart(object, 0)) {
        position = train_object::kPart0Position;
    } else {
        return;
    }
    TrainPosition place = loadTrainPosition(object, position);
    if (isValidTrainPosition(place)) {
        service.track = place.track;
        service.flags |= SdkTrainServiceFlag_TrackAndStation;
    }
}

void decodeLineReference(std::span<const std::uint8_t> object, SdkTrainService& service) {
    if (!hasTrainPart(object, 8)) {
        return;
    }
    auto lineRef = loadField<std::uint64_t>(object, train_object::kLineRef);
    auto stopIndex = loadField<std::int32_t>(object, train_object::kStopIndex);
    // Needs the line tag and a non-negative index; otherwise stopIndex stays at the -1 set by
    // decodeTrainState and the flag stays clear.
    if (hasTag(lineRef, IdTag::Line) && stopIndex >= 0) {
        service.lineRef = lineRef;
        service.stopIndex = stopIndex;
        service.flags |= SdkTrainServiceFlag_LineRefAndStopIndex;
    }
}

// Stores the time at `offset` in `time` with its flag when it is a valid game time.
void decodeTime(std::span<const std::uint8_t> object, std::size_t offset, std::uint32_t flag,
                std::uint64_t& time, std::uint32_t& flags) {
    auto value = loadField<std::uint64_t>(object, offset);
    if (isValidGameTime(value)) {
        time = value;
        flags |= flag;
    }
}

void decodeTimes(std::span<const std::uint8_t> object, SdkTrainService& service) {
    // Part 3 gives time B, and only without part 3 does part 2 give time A; time C from part 7 is
    // independent of both.
    if (hasTrainPart(object, 3)) {
        decodeTime(object, train_object::kTimeB, SdkTrainServiceFlag_TimeB, service.timeB,
                   service.flags);
    } else if (hasTrainPart(object, 2)) {
        decodeTime(object, train_object::kTimeA, SdkTrainServiceFlag_TimeA, service.timeA,
                   service.flags);
    }
    if (hasTrainPart(object, 7)) {
        decodeTime(object, train_object::kTimeC, SdkTrainServiceFlag_TimeC, service.timeC,
                   service.flags);
    }
}

// Returns the first matching state: catalogue mode 2 overrides everything, then the motion-word
// activity, then parts 2, 3, 7, and finally 0 or 1.
std::uint32_t decodeState(std::span<const std::uint8_t> object, std::uint32_t catalogueMode,
                          std::uint32_t decodedActivity) {
    if (catalogueMode == 2) {
        return state::kFixedByCatalogue;
    }
    if (decodedActivity == activity::kMotionWord) {
        return state::kActivity6;
    }
    if (hasTrainPart(object, 2)) {
        return state::kMoving;
    }
    if (hasTrainPart(object, 3)) {
        // For example, parts 0, 3 and 5 give kTimedWithPositionAndPart5, while parts 3 and 5
        // without part 0 give kTimed.
        return hasTrainPart(object, 0) && hasTrainPart(object, 5)
                   ? state::kTimedWithPositionAndPart5
                   : state::kTimed;
    }
    if (hasTrainPart(object, 7)) {
        return state::kPart7;
    }
    if (hasTrainPart(object, 0) || hasTrainPart(object, 1)) {
        return state::kPositionedOnly;
    }
    return state::kNoPart;
}

}  // namespace

TrainPosition loadTrainPosition(std::span<const std::uint8_t> object, std::size_t offset) {
    // Track, fraction and direction sit at fixed offsets from `offset`; the direction is one
    // signed byte, widened to 32 bits.
    return TrainPosition{
        .track = loadField<std::uint64_t>(object, offset),
        .fraction = loadField<double>(object, offset + train_object::kPositionFraction),
        .direction = loadField<std::int8_t>(object, offset + train_object::kPositionDirection),
    };
}

bool isValidTrainPosition(const TrainPosition& position) {
    // For example, a track-tagged id with fraction 1.0 and direction -1 is valid, but a NaN
    // fraction, a fraction of 1.01 or a direction of 0 is not.
    return hasTag(position.track, IdTag::Track) && std::isfinite(position.fraction) &&
           position.fraction >= 0.0 && position.fraction <= 1.0 &&
           (position.direction == 1 || position.direction == -1);
}

bool isValidGameTime(std::uint64_t time) { return time >= 1 && time <= kLatestGameTime; }

bool hasTrainPart(std::span<const std::uint8_t> object, std::size_t part) {
    return loadByte(object, train_object::kPartPresence[part]) == 1;
}

bool decodeTrainState(const std::uint8_t* objectBytes, std::size_t objectSize,
                      std::uint32_t catalogueMode, SdkTrainService& service) {
    // Cleared first so that a failed decode leaves no fields from an earlier record.
    service = SdkTrainService{};
    if (objectBytes == nullptr || objectSize < train_object::kObjectSize || catalogueMode > 2) {
        return false;
    }
    std::span<const std::uint8_t> object(objectBytes, objectSize);
    // -1 marks the stop index and line kind as unset; only decodeLineReference may overwrite
    // stopIndex.
    service.stopIndex = -1;
    service.lineKind = -1;
    service.train = loadField<std::uint64_t>(object, train_object::kId);
    // The id tag and flag bytes are checked before any field is decoded, so every later
    // hasTrainPart call sees only 0 or 1.
    if (!hasTag(service.train, IdTag::Train) || !presenceBytesAreFlags(object)) {
        return false;
    }
    service.presenceBits = presenceBitsOf(object);
    service.activity = decodeActivity(object);
    decodeServiceTrack(object, service);
    decodeLineReference(object, service);
    decodeTimes(object, service);
    // Set even when no track, line or time flag is, which tells a decoded record apart from an
    // empty one.
    service.flags |= SdkTrainServiceFlag_Decoded;
    // Computed last because it depends on the decoded activity.
    service.state = decodeState(object, catalogueMode, service.activity);
    return true;
}

}  // namespace halvorne
