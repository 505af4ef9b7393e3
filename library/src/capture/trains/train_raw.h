#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HalvorneSDK.h"

namespace halvorne {

// Everything the train step learned about one catalogue train; record building turns it into
// the public train, service, detail, line-stop and path records.
struct RawTrain {
    std::uint64_t id = 0;
    std::string name;  // at most 256 bytes
    bool live = false;
    bool positioned = false;
    bool speedKnown = false;
    double speed = 0.0;
    std::uint64_t track = 0;  // track, fraction and direction mean something when positioned
    double fraction = 0.0;
    std::int32_t direction = 0;
    bool pathValid = false;
    std::vector<std::uint64_t> path;
    SdkTrainService service{};
    SdkTrainDetail detail{};
    bool stopsValid = false;
    std::vector<SdkLineStop> stops;
    std::uint32_t catalogueMode = 0;
};

}  // namespace halvorne
