#include "pipeline/data_map_builder.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_entries.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/snapshot_capture.h"
#include "pipeline/speed_units.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QVariantList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace quarro {

namespace {

constexpr int tracksPerPage = 500;

std::shared_ptr<const Snapshot> captureOn(SdkSession& session) {
    const std::lock_guard lock(session.captureLock);
    session.releaseLatestSnapshot();
    try {
        std::shared_ptr<const Snapshot> snapshot =
            takeSnapshot(session.handle, session.recordSpares);
        session.recordSnapshot(snapshot);
        return snapshot;
    } catch (const Exception& failure) {
        session.recordError(SdkError(failure.error));
        throw;
    } catch (const std::exception& failure) {
        session.recordError(SdkError{SdkStatus_InternalError, "capture", failure.what()});
        throw;
    }
}

QString stationName(const SdkStation& station) {
    QString name = textOf(fieldText(station.name));
    return name.isEmpty() ? QStringLiteral("Gare ") + hexId(station.id) : name;
}

// One frame's conversion; its working tables live only as long as the call. Lists that do
// not depend on the view share the previous frame's entries where their records are unchanged.
class Conversion {
public:
    Conversion(const Snapshot& snapshot, const ViewRequest& view, PreviousFrame&& previous)
        : snapshot(snapshot), view(view), previous(std::move(previous)) {}

    void convert(QVariantMap& output) {
        output[key::Stations] = stations();
        output[key::Trains] = trains();
        output[key::MapSignals] = signalsOnTracks();
        writeTracks(output);
        output[key::TrackCount] = static_cast<int>(snapshot.trackTable.records.size());
        output[key::StationCount] = static_cast<int>(snapshot.stationTable.records.size());
        output[key::TrainCount] = static_cast<int>(snapshot.trainTable.records.size());
        output[key::SignalCount] = static_cast<int>(snapshot.signalTable.records.size());
        output[key::BaliseCount] = baliseCount;
        output[key::SignalStateCount] = stateCount;
        output[key::SignalTextureCount] = textureCount;
        output[key::ViewRevision] = QVariant::fromValue<quint64>(view.viewRevision);
        output[key::MapGeometry] = mapGeometry();
        writeSelection(output);
        output[key::PositionedCount] = positionedCount;
    }

    // What the next frame of the session may share; call once, after convert.
    PreviousFrame takeFrame() { return std::move(next); }

private:
    QVariantList stations() {
        const auto& records = snapshot.stationTable.records;
        KeyedList<RecordCopy<SdkStation>>& list = next.stations;
        list.keys.reserve(records.size());
        for (const SdkStation& station : records) list.keys.emplace_back(station);
        const bool unchanged = list.fill(std::move(previous.stations), [&](std::size_t position) {
            const SdkStation& station = records[position];
            return stationMap(station.id, stationName(station));
        });
        if (unchanged) {
            next.stationNames = std::move(previous.stationNames);
        } else {
            for (const SdkStation& station : records)
                next.stationNames[station.id] = stationName(station);  // a later record's name wins
        }
        return list.values;
    }

    std::string_view lineOf(const SdkTrain& train, std::size_t position) const {
        const SdkTrainService* service = snapshot.serviceTable.find(train.id, position);
        if (service == nullptr || !hasFlag(service->flags, SdkTrainServiceFlag_LineResolved))
            return {};
        return fieldText(service->lineName);
    }

    QVariantList trains() {
        const auto& records = snapshot.trainTable.records;
        KeyedList<TrainKey>& list = next.trains;
        list.keys.reserve(records.size());
        for (std::size_t position = 0; position < records.size(); ++position)
            list.keys.push_back(
                TrainKey{RecordCopy(records[position]), lineOf(records[position], position)});
        list.fill(
            std::move(previous.trains),
            [&](std::size_t position) {
                return trainMap(records[position], list.keys[position].line);
            },
            &TrainKey::line);
        for (std::size_t position = 0; position < records.size(); ++position) {
            const SdkTrain& train = records[position];
            if (isPositioned(train)) {
                trainsByTrack[train.track].append(list.values.at(static_cast<qsizetype>(position)));
                ++positionedCount;
            }
        }
        return list.values;
    }

    SignalRecords signalAt(std::size_t position) const {
        const SdkSignal& signal = snapshot.signalTable.records[position];
        return {&signal, snapshot.signalStateTable.find(signal.id, position),
                snapshot.signalTextureTable.find(signal.id, position)};
    }

    // Counts the signals, groups them by track for the page and returns the map view's list.
    QVariantList signalsOnTracks() {
        const auto& records = snapshot.signalTable.records;
        KeyedList<MapSignalKey>& list = next.mapSignals;
        list.keys.reserve(records.size());
        for (std::size_t position = 0; position < records.size(); ++position) {
            const SignalRecords found = signalAt(position);
            const SdkSignal& signal = *found.signal;
            const MapSignalKey key{signal.track, signal.kind, found.stateAvailable(),
                                   found.nativeState(), found.texturePath()};
            baliseCount += signal.kind == SignalKind_Balise ? 1 : 0;
            stateCount += key.stateAvailable ? 1 : 0;
            textureCount += key.texturePath.empty() ? 0 : 1;
            signalsByTrack[signal.track].push_back(found);
            list.keys.push_back(key);
        }
        list.fill(
            std::move(previous.mapSignals),
            [&](std::size_t position) { return mapSignalMap(signalAt(position)); },
            &MapSignalKey::texturePath);
        return list.values;
    }

    bool passesFilter(const SdkTrack& track) const {
        if (view.stationId != 0 && track.stationId != view.stationId) return false;
        switch (view.scope) {
            case ViewScope::TracksWithTrains:
                return trainsByTrack.contains(track.id);
            case ViewScope::TracksWithSignals:
                return signalsByTrack.contains(track.id);
            case ViewScope::OneTrack:
                return track.id == view.trackId;
            default:
                return true;
        }
    }

    // The signal maps of one track; only the tracks of the page need them.
    QVariantList signalsOf(std::uint64_t track) const {
        QVariantList list;
        const auto found = signalsByTrack.find(track);
        if (found != signalsByTrack.end()) {
            list.reserve(static_cast<qsizetype>(found->second.size()));
            for (const SignalRecords& signal : found->second) list.append(signalMap(signal));
        }
        return list;
    }

    QVariantMap trackMap(const SdkTrack& track) const {
        QString station = QStringLiteral("Hors gare");
        if (track.stationId != 0) {
            const auto found = next.stationNames.find(track.stationId);
            station = found == next.stationNames.end() ? QString() : found->second;
        }
        const auto trains = trainsByTrack.find(track.id);
        return OrderedMapWriter()
            .add(key::Id, hexId(track.id))
            .add(key::Limit, track.limit * kmhPerMetrePerSecond)
            .add(key::Signals, signalsOf(track.id))
            .add(key::Station, station)
            .add(key::StationId, track.stationId != 0 ? hexId(track.stationId) : QString())
            .add(key::Trains, trains == trainsByTrack.end() ? QVariantList() : trains->second)
            .take();
    }

    void writeTracks(QVariantMap& output) const {
        std::vector<const SdkTrack*> passing;
        for (const SdkTrack& track : snapshot.trackTable.records) {
            if (passesFilter(track)) passing.push_back(&track);
        }
        const int filteredCount = static_cast<int>(passing.size());
        const int pages = std::max(1, (filteredCount + tracksPerPage - 1) / tracksPerPage);
        const int page = std::clamp(view.page, 0, pages - 1);
        const int end = std::min(filteredCount, page * tracksPerPage + tracksPerPage);
        QVariantList tracks;
        for (int index = page * tracksPerPage; index < end; ++index)
            tracks.append(trackMap(*passing[static_cast<std::size_t>(index)]));
        output[key::Tracks] = tracks;
        output[key::FilteredCount] = filteredCount;
        output[key::Pages] = pages;
        output[key::Page] = page;
    }

    QByteArray mapGeometry() {
        const auto& nodes = snapshot.nodeTable.records;
        const auto size = static_cast<qsizetype>(nodes.size() * sizeof(SdkTrackNode));
        // An empty table may have no storage at all, which memcmp must not be handed.
        const bool unchanged =
            previous.geometry.size() == size &&
            (size == 0 || std::memcmp(previous.geometry.constData(), nodes.data(),
                                      static_cast<std::size_t>(size)) == 0);
        next.geometry = unchanged ? previous.geometry
                                  : QByteArray(reinterpret_cast<const char*>(nodes.data()), size);
        return next.geometry;
    }

    // The train the view names when the snapshot has it; with none named, the first
    // positioned train. A named train the snapshot lacks selects nothing.
    std::optional<SdkTrain> selectedTrain() const {
        const auto& records = snapshot.trainTable.records;
        if (view.selectedTrainId != 0) {
            const SdkTrain* named = snapshot.trainTable.find(view.selectedTrainId);
            return named != nullptr ? std::optional(*named) : std::nullopt;
        }
        const auto first = std::find_if(records.begin(), records.end(), isPositioned);
        return first != records.end() ? std::optional(*first) : std::nullopt;
    }

    void writeSelection(QVariantMap& output) {
        const std::optional<SdkTrain> selected = selectedTrain();
        QVariantList mapPath;
        bool pathAvailable = false;
        if (selected) {
            const auto path = snapshot.pathsByTrain.find(selected->id);
            pathAvailable = path != snapshot.pathsByTrain.end();
            if (pathAvailable) {
                for (const SdkPathTrack track : path->second) mapPath.append(hexId(track));
            }
        }
        output[key::PathSize] = QVariant::fromValue(static_cast<uint>(mapPath.size()));
        output[key::MapPath] = mapPath;
        output[key::PathAvailable] = pathAvailable;
        output[key::SelectedTrainId] = selected ? hexId(selected->id) : QString();
        output[key::SelectedTrackId] =
            selected && isPositioned(*selected) ? hexId(selected->track) : QString();
        output[key::SelectedTrain] = selected ? textOf(fieldText(selected->name)) : QString();
        buildUsage(selected, output, snapshot.reservations, key::MapReservations,
                   key::ReservationsAvailable, true);
        next.occupations =
            buildUsage(selected, output, snapshot.occupations, key::MapOccupations,
                       key::OccupationsAvailable, false, std::move(previous.occupations));
        output[key::UsageStale] = false;
    }

    const Snapshot& snapshot;
    const ViewRequest& view;
    PreviousFrame previous;
    PreviousFrame next;
    std::unordered_map<std::uint64_t, QVariantList> trainsByTrack;
    std::unordered_map<std::uint64_t, std::vector<SignalRecords>> signalsByTrack;
    int baliseCount = 0;
    int stateCount = 0;
    int textureCount = 0;
    int positionedCount = 0;
};

}  // namespace

KeyedList<RecordCopy<SdkTrackSpan>> buildUsage(
    const std::optional<SdkTrain>& selected, QVariantMap& output,
    const std::optional<std::vector<SdkTrackSpan>>& spans, const QString& listKey,
    const QString& flagKey, bool selectedOnly, KeyedList<RecordCopy<SdkTrackSpan>>&& previous) {
    KeyedList<RecordCopy<SdkTrackSpan>> list;
    if (spans) {
        list.keys.reserve(selectedOnly ? 0 : spans->size());
        for (const SdkTrackSpan& span : *spans) {
            if (!selectedOnly || (selected && span.train == selected->id))
                list.keys.emplace_back(span);
        }
    }
    // A train holds many spans; their maps share one text of its id.
    std::unordered_map<std::uint64_t, QString> trainTexts;
    list.fill(std::move(previous), [&](std::size_t position) {
        const SdkTrackSpan& span = list.keys[position].record;
        auto [text, added] = trainTexts.try_emplace(span.train);
        if (added) text->second = hexId(span.train);
        return spanMap(span, text->second);
    });
    output[listKey] = list.values;
    output[flagKey] = spans.has_value() && (!selectedOnly || selected.has_value());
    return list;
}

QVariantMap buildDataMap(SdkSession& session, std::uint32_t processId, const ViewRequest& view) {
    QElapsedTimer elapsed;
    elapsed.start();
    std::shared_ptr<const Snapshot> snapshot = captureOn(session);

    QVariantMap output =
        makeStatusData(QStringLiteral("Connecté · PID ") + QString::number(processId));
    output[key::Live] = true;
    Conversion conversion(*snapshot, view, std::exchange(session.previousFrame, PreviousFrame{}));
    conversion.convert(output);
    session.previousFrame = conversion.takeFrame();
    output[key::CaptureMs] = QVariant::fromValue<qint64>(elapsed.elapsed());
    output[key::Updated] = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    return output;
}

}  // namespace quarro
