#pragma once

#include "mapview/track_nodes.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace quarro {

// One decoded network, never changed once made: the item keeps the newest and each picture
// in the making keeps the one it was asked for, so a picture can be drawn off the GUI thread
// while the next network is decoded.
struct MapNetwork {
    std::vector<SdkTrackNode> trackNodes;
    // One link count per record of trackNodes.
    std::vector<std::uint32_t> nodeDegree;
    TrackNodeIndex nodeIndex;
    // The segments of the static layer.
    std::vector<LinkedPair> linkPairs;
};

std::shared_ptr<const MapNetwork> decodeNetwork(const QByteArray& bytes);

}  // namespace quarro
