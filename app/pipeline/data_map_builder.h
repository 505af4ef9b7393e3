#pragma once

#include "pipeline/previous_frame.h"
#include "pipeline/sdk_session.h"
#include "pipeline/view_request.h"

#include <HalvorneSDK.h>

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quarro {

// Captures one snapshot on the session, records the outcome on the holder and converts the
// snapshot into the live data map for the view. A failed capture is recorded and rethrown.
// Maps of the session's previous frame whose records are unchanged are shared, not rebuilt.
QVariantMap buildDataMap(SdkSession& session, std::uint32_t processId, const ViewRequest& view);

// Writes the span list under `listKey` and its availability under `flagKey`; with
// `selectedOnly`, only the spans of the selected train (none without a selected train).
// Spans equal to those at the same place in `previous` share its maps; the list written is
// returned for the next frame.
KeyedList<RecordCopy<SdkTrackSpan>> buildUsage(
    const std::optional<SdkTrain>& selected, QVariantMap& output,
    const std::optional<std::vector<SdkTrackSpan>>& spans, const QString& listKey,
    const QString& flagKey, bool selectedOnly, KeyedList<RecordCopy<SdkTrackSpan>>&& previous = {});

}  // namespace quarro
