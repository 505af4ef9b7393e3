#pragma once
// The simulated game's executable as the supported build, for the application's test programs
// that run it as the game.

#include <QString>

namespace quarro::testing {

// The value of HALVORNE_SUPPORTED_BUILD that names the simulator of this build tree: its size
// and SHA-256; empty when the file cannot be read.
QString supportedBuildOfSimulator();

}  // namespace quarro::testing
