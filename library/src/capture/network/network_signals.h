#pragma once

#include <cstdint>
#include <vector>

#include "capture/network/network_capture.h"
#include "reading/read_callback.h"

namespace halvorne {

// Reads the signal table; false when it is broken or any signal is out of range.
bool readSignals(ReadCallback read, void* context, std::uint64_t networkTables,
                 std::vector<SignalEntry>& signals);

}  // namespace halvorne
