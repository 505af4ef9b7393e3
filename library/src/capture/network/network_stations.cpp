/*
 * Reads stations in two passes: the station table first, then the station-name table, but only if
 * some station defers its name there. The first pass appends every station and records each
 * deferring station's index in the list. The second pass collects confirmed names keyed by id. It
 * writes them into those indices only after the whole name table has read without failure, so a
 * broken name table leaves those names empty.
 */
#include "capture/network/network_stations.h"

#include <map>
#include <span>
#include <string>

#include "capture/network/network_layout.h"
#include "capture/network/network_names.h"
#include "reading/game_bytes.h"
#include "reading/reread.h"
#include "reading/slot_table.h"

namespace halvorne {
namespace {

namespace layout = network_layout;

constexpr std::uint8_t kOwnName = 0;
constexpr std::uint8_t kNameInNameTable = 1;

// Station id to its position in the station list, for stations named by the name table.
using NamedElsewhere = std::map<std::uint64_t, std::size_t>;

bool readStationTable(ReadCallback read, void* context, std::uint64_t networkTables,
                      std::vector<StationEntry>& stations, NamedElsewhere& namedElsewhere) {
    const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t) {
        StationEntry station;
        station.id = loadField<std::uint64_t>(slot, 0);
        const auto mode = loadField<std::uint8_t>(slot, layout::station_slot::kNameMode);
        // Mode 0 carries the name in the slot itself. Mode 1 leaves it empty for now and remembers
        // the list position the station is about to take. Any other mode fails the table.
        if (mode == kOwnName) {
            if (!readGameString(read, context, slot.subspan(layout::station_slot::kName),
                                kStationOwnNameRule, station.name)) {
                return false;
            }
        } else if (mode == kNameInNameTable) {
            // stations.size() before the push below is the index this station will get, e.g. 3
            // when three stations are already listed.
            namedElsewhere.emplace(station.id, stations.size());
        } else {
            return false;
        }
        stations.push_back(std::move(station));
        return true;
    };
    return readSlotTable(read, context, networkTables + layout::kStationTable,
                         layout::station_slot::kSlotSize, IdTag::Station, handleSlot);
}

// Names are handed out only once the whole table read consistently.
void applyNameTable(ReadCallback read, void* context, std::uint64_t networkTables,
                    std::vector<StationEntry>& stations, const NamedElsewhere& namedElsewhere) {
    std::map<std::uint64_t, std::string> kept;
    const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        const auto id = loadField<std::uint64_t>(slot, 0);
        // Skips ids that no station deferred, and keeps only the first slot of a repeated id.
        if (!namedElsewhere.contains(id) || kept.contains(id)) {
            return true;
        }
        std::string name;
        // A name is kept only when its string reads under the confirmed rule and the slot's
        // confirmation bytes read back unchanged. Otherwise the station stays unnamed and the slot
        // still counts as handled.
        if (readGameString(read, context, slot.subspan(layout::station_name_slot::kName),
                           kConfirmedNameRule, name) &&
            rereadEquals(read, context, slotAddress, slot.data(),
                         layout::station_name_slot::kConfirmationSize)) {
            kept.emplace(id, std::move(name));
        }
        return true;
    };
    // Because kept is applied only after this check, a failed table drops every name collected
    // from it.
    if (!readSlotTable(read, context, networkTables + layout::kStationNameTable,
                       layout::station_name_slot::kSlotSize, IdTag::Station, handleSlot)) {
        return;
    }
    for (auto& [id, name] : kept) {
        // at() cannot throw here, because kept holds only ids found in namedElsewhere.
        stations[namedElsewhere.at(id)].name = std::move(name);
    }
}

}  // namespace

bool readStations(ReadCallback read, void* context, std::uint64_t networkTables,
                  std::vector<StationEntry>& stations) {
    NamedElsewhere namedElsewhere;
    if (!readStationTable(read, context, networkTables, stations, namedElsewhere)) {
        return false;
    }
    if (!namedElsewhere.empty()) {
        applyNameTable(read, context, networkTables, stations, namedElsewhere);
    }
    return true;
}

}  // namespace halvorne
