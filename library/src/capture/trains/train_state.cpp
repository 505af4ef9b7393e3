#include "capture/trains/train_state.h"

#include <cmath>

#include "capture/trains/train_layout.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"

namespace halvorne {

namespace layout = train_layout::runtime;

namespace {

constexpr std::uint64_t kLatestGameTime = 99'999'999'999'999'999ull;

// The code at the activity-code field only counts when its own presence byte is 1.
constexpr std::uint32_t kActivityFromCode[] = {/*code 0*/ 3, /*code 1*/ 4, /*code 2*/ 0,
                                               /*code 3*/ 1, /*code 4*/ 7};

std::uint8_t loadByte(std::span<const std::uint8_t> object, std::size_t offset) {
    return object[offset];
}

bool isFlagByte(std::uint8_t value) { return value <= 1; }

bool presenceBytesAreFlags(std::span<const std::uint8_t> object) {
    for (std::size_t offset : layout::kPartPresence) {
        if (!isFlagByte(loadByte(object, offset))) {
            return false;
        }
    }
    return isFlagByte(loadByte(object, layout::kActivityCodePresent));
}

std::uint32_t presenceBitsOf(std::span<const std::uint8_t> object) {
    std::uint32_t bits = 0;
    for (std::size_t part = 0; part < layout::kPartCount; ++part) {
        if (hasTrainPart(object, part)) {
            bits |= 1u << part;
        }
    }
    return bits;
}

std::uint32_t activityFromCode(std::span<const std::uint8_t> object) {
    if (loadByte(object, layout::kActivityCodePresent) != 1) {
        return 0;
    }
    auto code = loadField<std::uint32_t>(object, layout::kActivityCode);
    if (code >= std::size(kActivityFromCode)) {
        return 0;
    }
    return kActivityFromCode[code];
}

std::uint32_t activityFromPart7(std::span<const std::uint8_t> object) {
    auto input = [&](std::size_t index) {
        return loadField<std::uint32_t>(object, layout::kPart7Inputs + 4 * index);
    };
    if (input(3) != 0) {
        return 8;
    }
    if (input(2) != 0) {
        return 10;
    }
    return input(1) == 0 ? 9 : 0;
}

std::uint32_t decodeActivity(std::span<const std::uint8_t> object) {
    bool motion = hasTrainPart(object, 2);
    if (motion && loadByte(object, layout::kSelectsActivity5) != 0) {
        return 5;
    }
    if (std::uint32_t fromCode = activityFromCode(object); fromCode != 0) {
        return fromCode;
    }
    if (motion && loadField<std::uint64_t>(object, layout::kSelectsActivity6) != 0) {
        return 6;
    }
    if (!hasTrainPart(object, 0) && hasTrainPart(object, 7) &&
        loadField<std::uint32_t>(object, layout::kPart7Inputs) != 0) {
        return activityFromPart7(object);
    }
    return 0;
}

void decodeServiceTrack(std::span<const std::uint8_t> object, SdkTrainService& service) {
    std::size_t position;
    if (hasTrainPart(object, 1)) {
        position = layout::kPart1Position;
    } else if (hasTrainPart(object, 2)) {
        position = layout::kPart2Position;
    } else if (hasTrainPart(object, 0)) {
        position = layout::kPart0Position;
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
    auto lineRef = loadField<std::uint64_t>(object, layout::kLineRef);
    auto stopIndex = loadField<std::int32_t>(object, layout::kStopIndex);
    if (hasTag(lineRef, GameTag::Line) && stopIndex >= 0) {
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
    if (hasTrainPart(object, 3)) {
        decodeTime(object, layout::kTimeB, SdkTrainServiceFlag_TimeB, service.timeB,
                   service.flags);
    } else if (hasTrainPart(object, 2)) {
        decodeTime(object, layout::kTimeA, SdkTrainServiceFlag_TimeA, service.timeA,
                   service.flags);
    }
    if (hasTrainPart(object, 7)) {
        decodeTime(object, layout::kTimeC, SdkTrainServiceFlag_TimeC, service.timeC,
                   service.flags);
    }
}

std::uint32_t decodeState(std::span<const std::uint8_t> object, std::uint32_t catalogueMode,
                          std::uint32_t activity) {
    if (catalogueMode == 2) {
        return 7;
    }
    if (activity == 6) {
        return 6;
    }
    if (hasTrainPart(object, 2)) {
        return 1;
    }
    if (hasTrainPart(object, 3)) {
        return hasTrainPart(object, 0) && hasTrainPart(object, 5) ? 2 : 3;
    }
    if (hasTrainPart(object, 7)) {
        return 5;
    }
    if (hasTrainPart(object, 0) || hasTrainPart(object, 1)) {
        return 9;
    }
    return 8;
}

}  // namespace

TrainPosition loadTrainPosition(std::span<const std::uint8_t> object, std::size_t offset) {
    return TrainPosition{
        .track = loadField<std::uint64_t>(object, offset),
        .fraction = loadField<double>(object, offset + layout::kPositionFraction),
        .direction = loadField<std::int8_t>(object, offset + layout::kPositionDirection),
    };
}

bool isValidTrainPosition(const TrainPosition& position) {
    return hasTag(position.track, GameTag::Track) && std::isfinite(position.fraction) &&
           position.fraction >= 0.0 && position.fraction <= 1.0 &&
           (position.direction == 1 || position.direction == -1);
}

bool isValidGameTime(std::uint64_t time) { return time >= 1 && time <= kLatestGameTime; }

bool hasTrainPart(std::span<const std::uint8_t> object, std::size_t part) {
    return loadByte(object, layout::kPartPresence[part]) == 1;
}

bool decodeTrainState(const std::uint8_t* objectBytes, std::size_t objectSize,
                      std::uint32_t catalogueMode, SdkTrainService& service) {
    service = SdkTrainService{};
    if (objectBytes == nullptr || objectSize < layout::kObjectSize || catalogueMode > 2) {
        return false;
    }
    std::span<const std::uint8_t> object(objectBytes, objectSize);
    service.stopIndex = -1;
    service.lineKind = -1;
    service.train = loadField<std::uint64_t>(object, layout::kId);
    if (!hasTag(service.train, GameTag::Train) || !presenceBytesAreFlags(object)) {
        return false;
    }
    service.presenceBits = presenceBitsOf(object);
    service.activity = decodeActivity(object);
    decodeServiceTrack(object, service);
    decodeLineReference(object, service);
    decodeTimes(object, service);
    service.flags |= SdkTrainServiceFlag_Decoded;
    service.state = decodeState(object, catalogueMode, service.activity);
    return true;
}

}  // namespace halvorne
