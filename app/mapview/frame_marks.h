#pragma once

#include "mapview/track_nodes.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <cstdint>
#include <vector>

namespace quarro {

// Ids travel as hexadecimal text; anything that does not convert names nothing (0).
std::uint64_t readTrackId(const QVariant& value);

struct SignalMark {
    std::uint32_t node;
    bool marker;
    bool balise;
    bool stateAvailable;
    int textureState;
    QString texturePath;
};

struct TrainMark {
    std::uint32_t node;
    // Position of the train's map in the data map's train list.
    qsizetype entry;
    bool selected;
    QString name;
    double fraction;
};

// What a data map asks the overlays to draw, with every track id already turned into the
// position of its record: none of it depends on the view, so it is worked out once per data
// map rather than once per paint. Marks whose track has no record are left out here, in list
// order otherwise.
struct FrameMarks {
    // Before the user's own switch, which the paint applies.
    bool pathShown = false;
    std::vector<std::uint32_t> path;
    std::vector<std::uint32_t> reservations;
    std::vector<std::uint32_t> occupations;
    std::vector<SignalMark> signalMarks;
    // Positioned trains only.
    std::vector<TrainMark> trains;
};

// Refills marks from the data map, keeping the room its lists already had.
void resolveFrameMarks(const QVariantMap& data, const TrackNodeIndex& index, FrameMarks& marks);

}  // namespace quarro
