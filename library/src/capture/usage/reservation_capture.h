#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// The track stretches the game's trains have reserved, from its 16 reservation sub-tables, in
// sub-table, slot and entry order. False, with spans empty, when no consistent reading came
// out of three attempts or the game root is no longer the capture's.
bool captureReservationsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                             std::vector<SdkTrackSpan>& spans);
// The same through a reader without a batch form.
bool captureReservations(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                         std::vector<SdkTrackSpan>& spans);

}  // namespace halvorne
