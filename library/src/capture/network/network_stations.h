#pragma once

#include <cstdint>
#include <vector>

#include "capture/network/network_capture.h"
#include "reading/read_callback.h"

namespace halvorne {

// Reads the station table; false when it is broken or a station's own name is invalid. A
// station whose name lives in the station-name table is looked up there, which can only
// leave that name empty, never fail.
bool readStations(ReadCallback read, void* context, std::uint64_t networkTables,
                  std::vector<StationEntry>& stations);

}  // namespace halvorne
