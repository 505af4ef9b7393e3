#include "capture/network/network_capture.h"

#include <algorithm>
#include <vector>

#include "capture/network/network_layout.h"
#include "capture/network/network_platform_naming.h"
#include "capture/network/network_signals.h"
#include "capture/network/network_stations.h"
#include "capture/network/network_track_table.h"

namespace halvorne {
namespace {

// The station ids, ascending: stations come in slot order, which is id order, so the sort is
// mostly a check.
std::vector<std::uint64_t> sortedStationIds(const std::vector<StationEntry>& stations) {
    std::vector<std::uint64_t> ids;
    ids.reserve(stations.size());
    for (const StationEntry& station : stations) ids.push_back(station.id);
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    return ids;
}

// Every reference the orchestration will follow must lead to something delivered.
bool referencesDelivered(const NetworkCapture& network, const TrackStations& trackStations) {
    const std::vector<std::uint64_t> stationIds = sortedStationIds(network.stations);
    for (const TrackEntry& track : network.tracks) {
        if (track.stationId != 0 &&
            !std::binary_search(stationIds.begin(), stationIds.end(), track.stationId)) {
            return false;
        }
    }
    for (const SignalEntry& signal : network.signals) {
        if (trackStations.stationOf(signal.track) == nullptr) {
            return false;
        }
    }
    return true;
}

bool readNetwork(const GameReader& reader, const GameRoot& root, NetworkCapture& network) {
    ReadCallback read = reader.read;
    void* context = reader.context;
    if (!gameRootUnchanged(read, context, root)) {
        return false;
    }
    std::vector<PlatformEntry> platformEntries;
    if (!readTrackTable(reader, root.networkTables + network_layout::kTrackTable, platformEntries,
                        network.tracks)) {
        return false;
    }
    const TrackStations trackStations(network.tracks);
    network.platforms = namePlatforms(platformEntries, trackStations);
    return readStations(read, context, root.networkTables, network.stations) &&
           readSignals(read, context, root.networkTables, network.signals) &&
           referencesDelivered(network, trackStations) && gameRootUnchanged(read, context, root);
}

}  // namespace

bool captureNetworkWith(const GameReader& reader, const GameRoot& root, bool enabled,
                        NetworkCapture& network) {
    network = NetworkCapture{};
    if (reader.read == nullptr || !enabled) {
        return false;
    }
    try {
        NetworkCapture captured;
        if (!readNetwork(reader, root, captured)) {
            return false;
        }
        network = std::move(captured);
        return true;
    } catch (...) {
        network = NetworkCapture{};
        return false;
    }
}

bool captureNetwork(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                    NetworkCapture& network) {
    return captureNetworkWith(GameReader{read, nullptr, context}, root, enabled, network);
}

}  // namespace halvorne
