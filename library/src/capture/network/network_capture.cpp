#include "capture/network/network_capture.h"

#include <unordered_set>

#include "capture/network/network_layout.h"
#include "capture/network/network_platform_naming.h"
#include "capture/network/network_signals.h"
#include "capture/network/network_stations.h"
#include "capture/network/network_track_table.h"

namespace halvorne {
namespace {

TrackStations stationsOfTracks(const std::vector<TrackEntry>& tracks) {
    TrackStations trackStations;
    for (const TrackEntry& track : tracks) {
        trackStations.emplace(track.id, track.stationId);
    }
    return trackStations;
}

// Every reference the orchestration will follow must lead to something delivered.
bool referencesDelivered(const NetworkCapture& network) {
    std::unordered_set<std::uint64_t> stationIds;
    for (const StationEntry& station : network.stations) {
        stationIds.insert(station.id);
    }
    std::unordered_set<std::uint64_t> trackIds;
    for (const TrackEntry& track : network.tracks) {
        trackIds.insert(track.id);
        if (track.stationId != 0 && !stationIds.contains(track.stationId)) {
            return false;
        }
    }
    for (const SignalEntry& signal : network.signals) {
        if (!trackIds.contains(signal.track)) {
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
    network.platforms = namePlatforms(platformEntries, stationsOfTracks(network.tracks));
    return readStations(read, context, root.networkTables, network.stations) &&
           readSignals(read, context, root.networkTables, network.signals) &&
           referencesDelivered(network) && gameRootUnchanged(read, context, root);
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
