#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "HalvorneSDK.h"

namespace halvorne {

// A place on the network as the game keeps it in a train object: a track, how far along it
// and which way the train faces.
struct TrainPosition {
    std::uint64_t track = 0;
    double fraction = 0.0;
    std::int32_t direction = 0;
};

// Reads the position that starts at `offset` of a train object copy.
TrainPosition loadTrainPosition(std::span<const std::uint8_t> object, std::size_t offset);

// A position names a track, lies on it and faces one of its two ways.
bool isValidTrainPosition(const TrainPosition& position);

// Game times count up from 1 and stay below 10^17; anything else is an unset or torn field.
bool isValidGameTime(std::uint64_t time);

// True when the presence byte of part `part` is 1 (callers check it is 0 or 1 first).
bool hasTrainPart(std::span<const std::uint8_t> object, std::size_t part);

// Decodes the service record of one copy of a train runtime object. Fails when the copy is
// short, the catalogue mode is not decodable, the id is not a train's or a presence byte is
// neither 0 nor 1; the record is then not to be used.
bool decodeTrainState(const std::uint8_t* object, std::size_t objectSize,
                      std::uint32_t catalogueMode, SdkTrainService& service);

}  // namespace halvorne
