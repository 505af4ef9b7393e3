#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_capture.h"
#include "capture/signals/signal_state_capture.h"
#include "capture/textures/texture_catalogue_types.h"
#include "registry/captured_snapshot.h"

namespace halvorne {

// The states as buildSignalRecords looks them up: by ascending signal id, the first state
// read for an id kept.
std::vector<SignalState> statesBySignal(std::vector<SignalState> states);

// One signal, state and texture record per signal entry, in entry order. `states` holds the
// native states as statesBySignal orders them (empty when the states could not be read);
// `catalogue` is null when the texture catalogue could not be read.
void buildSignalRecords(const std::vector<SignalEntry>& signals,
                        const std::vector<SignalState>& states, const TextureCatalogue* catalogue,
                        const std::filesystem::path& gameDir, CapturedSnapshot& snapshot);

SdkSignalState makeSignalState(const SignalEntry& signal, const std::int32_t* state);
// Chooses the texture entry for the signal's state; the file itself is not looked for.
SdkSignalTexture chooseSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                     const TextureCatalogue& catalogue,
                                     const TextureEntry** chosen);

}  // namespace halvorne
