#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_capture.h"
#include "capture/textures/texture_catalogue_types.h"
#include "registry/captured_snapshot.h"

namespace halvorne {

// One signal, state and texture record per signal entry, in entry order. `states` maps a
// signal id to its native state (empty when the states could not be read); `catalogue` is
// null when the texture catalogue could not be read.
void buildSignalRecords(const std::vector<SignalEntry>& signals,
                        const std::map<std::uint64_t, std::int32_t>& states,
                        const TextureCatalogue* catalogue, const std::filesystem::path& gameDir,
                        CapturedSnapshot& snapshot);

SdkSignalState makeSignalState(const SignalEntry& signal, const std::int32_t* state);
// Chooses the texture entry for the signal's state; the file itself is not looked for.
SdkSignalTexture chooseSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                     const TextureCatalogue& catalogue,
                                     const TextureEntry** chosen);

}  // namespace halvorne
