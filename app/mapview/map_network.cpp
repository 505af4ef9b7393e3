#include "mapview/map_network.h"

namespace quarro {

std::shared_ptr<const MapNetwork> decodeNetwork(const QByteArray& bytes) {
    auto network = std::make_shared<MapNetwork>();
    network->trackNodes = decodeTrackNodes(bytes);
    indexTrackNodes(network->trackNodes, network->nodeIndex);
    network->linkPairs = linkedPairs(network->trackNodes, network->nodeIndex);
    network->nodeDegree = countLinks(network->trackNodes.size(), network->linkPairs);
    return network;
}

}  // namespace quarro
