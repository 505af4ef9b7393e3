// Ways into the registry for tests: snapshots registered without a capture, and a session
// on a real process whose executable is made the supported build.
#pragma once

#include <cstdint>
#include <string>

#include "HalvorneSDK.h"
#include "registry/captured_snapshot.h"

namespace halvorne::test {

// Registers a snapshot as a capture would at its end; 0 when the registry is full.
SnapshotHandle registerSnapshot(CapturedSnapshot snapshot);

// "<size>:<digest>" of an executable file, for HALVORNE_SUPPORTED_BUILD.
std::string supportedBuildOf(const std::string& executablePath);

}  // namespace halvorne::test
