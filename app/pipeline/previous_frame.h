#pragma once

// What one session's previous frame was converted into, and from what. Most of a large network
// stays as it was from one frame to the next; the conversion shares the previous frame's maps
// (an implicitly shared copy costs one reference) wherever the inputs they were made from are
// unchanged, and makes only the others anew.
//
// The frame keeps exact copies of those inputs, never references into the snapshot it was made
// from: the snapshot's record tables are then free for the next capture to fill, and an
// unchanged input is told by comparing it whole, so no change can pass unnoticed.

#include <HalvorneSDK.h>

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarro {

// The bytes of a record, to compare it whole with another.
template <typename Record>
std::string_view bytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::string_view(reinterpret_cast<const char*>(&record), sizeof record);
}

// A copy of a record, compared whole with another by its bytes.
template <typename Record>
struct RecordCopy {
    static_assert(std::is_trivially_copyable_v<Record>);

    RecordCopy() = default;
    // Every byte, the unused ones of a text field too, so that copies compare as the records do.
    explicit RecordCopy(const Record& from) { std::memcpy(&record, &from, sizeof record); }

    bool operator==(const RecordCopy& other) const {
        return bytesOf(record) == bytesOf(other.record);
    }

    Record record;
};

// Copies of the texts a list's keys compare, in one block of the list's own, so that the keys
// outlive the records the texts were read from. Each distinct text is copied once: the largest
// lists repeat a few texts (texture files, line names) over tens of thousands of keys.
class KeptTexts {
public:
    // Points the text `text` of every key at a copy in a new block, which replaces the old one.
    template <typename Key>
    void keep(std::vector<Key>& keys, std::string_view Key::*text) {
        std::unordered_map<std::string_view, std::size_t> offsets;
        std::vector<std::size_t> offsetOfKey;
        offsetOfKey.reserve(keys.size());
        std::size_t size = 0;
        for (const Key& key : keys) {
            const auto [entry, added] = offsets.try_emplace(key.*text, size);
            if (added) size += (key.*text).size();
            offsetOfKey.push_back(entry->second);
        }
        auto copies = std::make_unique_for_overwrite<char[]>(size);
        for (const auto& [original, offset] : offsets) {
            if (!original.empty())
                std::memcpy(copies.get() + offset, original.data(), original.size());
        }
        for (std::size_t position = 0; position < keys.size(); ++position) {
            Key& key = keys[position];
            key.*text = std::string_view(copies.get() + offsetOfKey[position], (key.*text).size());
        }
        block = std::move(copies);
    }

private:
    std::unique_ptr<char[]> block;
};

// The entries of one list, each with what it was made from.
template <typename Key>
struct KeyedList {
    std::vector<Key> keys;
    QVariantList values;
    // Holds the texts of `keys` when `fill` was told which member of a key is a text.
    KeptTexts texts;

    // Makes `values` for `keys`. When every key is as it was, the previous list itself: the list
    // published keeps its identity from frame to frame, and no entry is copied. Otherwise each
    // entry is the one `previous` made from an equal key at the same position, or a new one
    // from `make(position)`. `text`, when given, names a member of the keys that refers to text
    // of the records the keys were read from; the list then keeps copies of those texts. True
    // when the previous list was taken over whole. What is left of `previous` is freed on
    // return, before the rest of the frame is made.
    template <typename Make>
    bool fill(KeyedList previous, Make make, std::string_view Key::*text = nullptr) {
        if (keys == previous.keys) {
            keys = std::move(previous.keys);
            texts = std::move(previous.texts);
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
        if (text != nullptr) texts.keep(keys, text);
        return false;
    }
};

// The inputs of a train map: the train record and the name of its resolved line.
struct TrainKey {
    RecordCopy<SdkTrain> train;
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
    KeyedList<RecordCopy<SdkStation>> stations;
    StationNames stationNames;
    KeyedList<TrainKey> trains;
    KeyedList<MapSignalKey> mapSignals;
    KeyedList<RecordCopy<SdkTrackSpan>> occupations;
    QByteArray geometry;
};

}  // namespace quarro
