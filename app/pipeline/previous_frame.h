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
    std::size_t reused = 0;  // entries taken over from the previous list

    void reserve(std::size_t size) {
        keys.reserve(size);
        values.reserve(static_cast<qsizetype>(size));
    }

    // Appends the entry for `key`: the one `previous` made from an equal key at the same
    // position, else a new one from `make`.
    template <typename Make>
    void append(const KeyedList& previous, Key key, Make make) {
        const std::size_t position = keys.size();
        if (position < previous.keys.size() && previous.keys[position] == key) {
            values.append(previous.values.at(static_cast<qsizetype>(position)));
            ++reused;
        } else {
            values.append(make());
        }
        keys.push_back(std::move(key));
    }

    // Every entry was taken over, and the previous list had no more.
    bool unchanged(const KeyedList& previous) const {
        return reused == keys.size() && reused == previous.keys.size();
    }

    // The list to publish: the previous one itself when nothing changed.
    QVariantList shared(const KeyedList& previous) const {
        return unchanged(previous) ? previous.values : values;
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
    KeyedList<std::string_view> occupations;
    QByteArray geometry;
};

}  // namespace quarro
