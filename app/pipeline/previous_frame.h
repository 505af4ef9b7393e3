#pragma once

// What one session's previous frame was converted from and into. Most of a large network stays
// as it was from one frame to the next; the conversion shares the previous frame's maps (an
// implicitly shared copy costs one reference) wherever the records they were made from are
// unchanged, and makes only the others anew.

#include "pipeline/snapshot.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace quarro {

// The bytes of a record, to compare it whole with another.
template <typename Record>
std::string_view bytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::string_view(reinterpret_cast<const char*>(&record), sizeof record);
}

// The entries of one list, each with what it was made from. Keys may point into the
// records of the snapshot they were made from, which the previous frame keeps alive.
template <typename Key>
struct KeyedList {
    std::vector<Key> keys;
    QVariantList values;

    // Makes `values` for `keys`. When every key is as it was, the previous list itself: the list
    // published keeps its identity from frame to frame, and no entry is copied. Otherwise each
    // entry is the one `previous` made from an equal key at the same position, or a new one
    // from `make(position)`. True when the previous list was taken over whole.
    template <typename Make>
    bool fill(const KeyedList& previous, Make make) {
        if (keys == previous.keys) {
            values = previous.values;
            return true;
        }
        values.reserve(static_cast<qsizetype>(keys.size()));
        for (std::size_t position = 0; position < keys.size(); ++position) {
            if (position < previous.keys.size() && previous.keys[position] == keys[position])
                values.append(previous.values.at(static_cast<qsizetype>(position)));
            else
                values.append(make(position));
        }
        return false;
    }
};

// A record, compared whole with another by its bytes.
template <typename Record>
struct RecordKey {
    const Record* record = nullptr;
    bool operator==(const RecordKey& other) const {
        return bytesOf(*record) == bytesOf(*other.record);
    }
};

// The inputs of a train map: the train record and the name of its resolved line.
struct TrainKey {
    std::string_view record;
    std::string_view line;
    bool operator==(const TrainKey&) const = default;
};

// The inputs of a map-signal map.
struct MapSignalKey {
    std::uint64_t track = 0;
    std::uint32_t kind = 0;
    bool stateAvailable = false;
    std::int32_t state = 0;
    std::string_view texturePath;
    bool operator==(const MapSignalKey&) const = default;
};

using StationNames = std::unordered_map<std::uint64_t, QString>;

struct PreviousFrame {
    // Holds the records the keys below point into.
    std::shared_ptr<const Snapshot> snapshot;
    KeyedList<std::string_view> stations;
    StationNames stationNames;
    KeyedList<TrainKey> trains;
    KeyedList<MapSignalKey> mapSignals;
    KeyedList<RecordKey<SdkTrackSpan>> occupations;
    QByteArray geometry;
};

}  // namespace quarro
