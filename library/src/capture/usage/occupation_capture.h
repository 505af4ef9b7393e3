#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// The track stretches the game's trains occupy: first those of the container's key and entry
// arrays in index order, then those of its bucket chains in bucket, chain and entry order.
// False, with spans empty, when no consistent reading came out of three attempts or the game
// root is no longer the capture's.
bool captureOccupationsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                            std::vector<SdkTrackSpan>& spans);
// The same through a reader without a batch form.
bool captureOccupations(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                        std::vector<SdkTrackSpan>& spans);

// One reading of the occupation container, appending to spans; false on the first failed
// read, check or re-read (spans then hold a partial reading the caller drops).
bool readOccupationTableWith(const GameReader& reader, const GameRoot& root,
                             std::vector<SdkTrackSpan>& spans);
bool readOccupationTable(ReadCallback read, void* context, const GameRoot& root,
                         std::vector<SdkTrackSpan>& spans);

}  // namespace halvorne
