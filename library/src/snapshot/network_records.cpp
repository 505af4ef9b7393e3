#include "snapshot/network_records.h"

#include <algorithm>

#include "snapshot/record_storage.h"
#include "snapshot/record_text.h"

namespace halvorne {

void buildTrackRecords(const std::vector<TrackEntry>& tracks, std::vector<SdkTrack>& records) {
    records.clear();
    reserveRecords(records, tracks.size());
    for (const TrackEntry& track : tracks)
        records.push_back(SdkTrack{track.id, track.stationId, static_cast<double>(track.limit)});
}

void buildStationRecords(const std::vector<StationEntry>& stations,
                         std::vector<SdkStation>& records) {
    records.clear();
    reserveRecords(records, stations.size());
    for (const StationEntry& station : stations) {
        SdkStation record{};
        record.id = station.id;
        copyRecordText(record.name, station.name);
        records.push_back(record);
    }
}

void buildTrackNodes(const std::vector<TrackEntry>& tracks, std::vector<SdkTrackNode>& nodes) {
    std::vector<const TrackEntry*> drawn;
    for (const TrackEntry& track : tracks) {
        if (track.hasGeometry) drawn.push_back(&track);
    }
    // Tracks come in slot order, which is mostly id order already: checked in one pass.
    const auto byId = [](const TrackEntry* a, const TrackEntry* b) { return a->id < b->id; };
    if (!std::is_sorted(drawn.begin(), drawn.end(), byId))
        std::stable_sort(drawn.begin(), drawn.end(), byId);
    // The drawn ids, side by side, are searched by halving: no node allocated per track, and
    // a search reads one array instead of following a pointer at each step.
    std::vector<std::uint64_t> drawnIds;
    drawnIds.reserve(drawn.size());
    for (const TrackEntry* track : drawn) drawnIds.push_back(track->id);
    const auto isDrawn = [&](std::uint64_t id) {
        return std::binary_search(drawnIds.begin(), drawnIds.end(), id);
    };
    const auto survivingLink = [&](std::uint64_t self, std::uint64_t link) -> std::uint64_t {
        return link != self && isDrawn(link) ? link : 0;
    };
    nodes.clear();
    reserveRecords(nodes, drawn.size());
    for (const TrackEntry* track : drawn) {
        nodes.push_back(SdkTrackNode{track->id, survivingLink(track->id, track->linkA),
                                     survivingLink(track->id, track->linkB), track->x, track->y});
    }
}

}  // namespace halvorne
