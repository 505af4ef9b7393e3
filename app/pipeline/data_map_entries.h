#pragma once

// The nested maps of a live data map, each made from the records it shows.

#include <HalvorneSDK.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

namespace quarro {

// A text field of a record, bounded: a field the library failed to terminate must not run
// past the record.
template <std::size_t Size>
std::string_view fieldText(const char (&field)[Size]) {
    return std::string_view(field, strnlen(field, Size));
}

inline QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline bool hasFlag(std::uint32_t flags, std::uint32_t flag) { return (flags & flag) != 0; }

inline bool isPositioned(const SdkTrain& train) {
    return hasFlag(train.flags, SdkTrainFlag_Positioned);
}

// Builds a map from entries added in ascending key order, so that each one is placed at the
// end without the search an insertion makes. Another order gives the same map, only slower.
class OrderedMapWriter {
public:
    OrderedMapWriter& add(const QString& key, QVariant value) {
        entries.emplace_hint(entries.end(), key, std::move(value));
        return *this;
    }
    QVariantMap take() { return QVariantMap(std::move(entries)); }

private:
    std::map<QString, QVariant> entries;
};

// One signal with the state and texture records the snapshot holds for it (null when none).
struct SignalRecords {
    const SdkSignal* signal = nullptr;
    const SdkSignalState* state = nullptr;
    const SdkSignalTexture* texture = nullptr;

    bool stateAvailable() const;
    // The native state when it is available, else 0.
    std::int32_t nativeState() const;
    // The texture file's path when the file exists, else empty.
    std::string_view texturePath() const;
};

QVariantMap stationMap(std::uint64_t id, const QString& name);
// `line` is the name of the line the train serves, empty when the line is not resolved.
QVariantMap trainMap(const SdkTrain& train, std::string_view line);
QVariantMap signalMap(const SignalRecords& records);
QVariantMap mapSignalMap(const SignalRecords& records);
// `train` is the text of the span's train id (hexId), shared by every span of that train.
QVariantMap spanMap(const SdkTrackSpan& span, const QString& train);

}  // namespace quarro
