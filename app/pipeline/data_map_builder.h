#pragma once

#include "sdk_session.h"
#include "view_request.h"

#include <HalvorneSDK.h>

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace quarro {

// Captures one snapshot on the session, records the outcome on the holder and converts the
// snapshot into the live data map for the view. A failed capture is recorded and rethrown.
QVariantMap buildDataMap(SdkSession &session, std::uint32_t processId, const ViewRequest &view);

// Writes the span list under `listKey` and its availability under `flagKey`; with
// `selectedOnly`, only the spans of the selected train (none without a selected train).
void buildUsage(const std::optional<SdkTrain> &selected, QVariantMap &output,
                const std::optional<std::vector<SdkTrackSpan>> &spans, const QString &listKey,
                const QString &flagKey, bool selectedOnly);

} // namespace quarro
