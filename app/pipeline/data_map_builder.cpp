#include "data_map_builder.h"

#include "data_map.h"
#include "snapshot_capture.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QUrl>
#include <QVariantList>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace quarro {

namespace {

constexpr int tracksPerPage = 500;
constexpr double kmhPerMetrePerSecond = 3.6;

template <std::size_t Size>
QString textOf(const char (&field)[Size])
{
    // Bounded: a field the library failed to terminate must not run past the record.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, Size)));
}

bool hasFlag(std::uint32_t flags, std::uint32_t flag)
{
    return (flags & flag) != 0;
}

bool isPositioned(const SdkTrain &train)
{
    return hasFlag(train.flags, SdkTrainFlag_Positioned);
}

std::shared_ptr<const Snapshot> captureOn(SdkSession &session)
{
    const std::lock_guard lock(session.captureLock);
    try {
        std::shared_ptr<const Snapshot> snapshot = takeSnapshot(session.handle);
        session.recordSnapshot(snapshot);
        return snapshot;
    } catch (const Exception &failure) {
        session.recordError(SdkError(failure.error));
        throw;
    } catch (const std::exception &failure) {
        session.recordError(SdkError{SdkStatus_InternalError, "capture", failure.what()});
        throw;
    }
}

QString kindText(std::uint32_t kind)
{
    switch (kind) {
    case SignalKind_OneWay:
        return QStringLiteral("Sens unique");
    case SignalKind_PlatformStop:
        return QStringLiteral("Arrêt quai");
    case SignalKind_Balise:
        return QStringLiteral("Balise");
    case SignalKind_Path:
        return QStringLiteral("Chemin");
    case SignalKind_NoWay:
        return QStringLiteral("Interdiction");
    case SignalKind_Marker:
        return QStringLiteral("Repère");
    default:
        return QStringLiteral("Inconnu");
    }
}

// Everything the conversion derives from one signal, shared by its two map forms.
struct SignalFacts {
    bool stateAvailable = false;
    int state = 0;
    QString aspect;
    QString specificState;
    QString texturePath;
};

SignalFacts signalFacts(const Snapshot &snapshot, const SdkSignal &signal)
{
    SignalFacts facts;
    if (const SdkSignalState *state = snapshot.signalStateTable.find(signal.id)) {
        facts.stateAvailable = hasFlag(state->flags, SdkSignalStateFlag_StateValid);
        if (facts.stateAvailable)
            facts.state = state->state;
        if (hasFlag(state->flags, SdkSignalStateFlag_KeysValid))
            facts.specificState = textOf(state->textureSetKey) + QLatin1Char(':') + textOf(state->stateKey);
    }
    facts.aspect = facts.stateAvailable ? QStringLiteral("État natif %1").arg(facts.state) : QStringLiteral("Inconnu");
    if (const SdkSignalTexture *texture = snapshot.signalTextureTable.find(signal.id)) {
        if (hasFlag(texture->flags, SdkSignalTextureFlag_FileExists))
            facts.texturePath = textOf(texture->texturePath);
    }
    return facts;
}

QVariantMap signalMap(const SdkSignal &signal, const SignalFacts &facts)
{
    return QVariantMap{
        {QStringLiteral("id"), hexId(signal.id)},
        {QStringLiteral("kind"), kindText(signal.kind)},
        {QStringLiteral("balise"), signal.kind == SignalKind_Balise},
        {QStringLiteral("marker"), signal.kind == SignalKind_Marker},
        {QStringLiteral("fraction"), signal.fraction},
        {QStringLiteral("direction"), signal.direction},
        {QStringLiteral("aspect"), facts.aspect},
        {QStringLiteral("specificState"), facts.specificState},
        {QStringLiteral("stateAvailable"), facts.stateAvailable},
        {QStringLiteral("texturePath"), facts.texturePath},
        {QStringLiteral("textureUrl"),
         facts.texturePath.isEmpty() ? QString() : QUrl::fromLocalFile(facts.texturePath).toString()},
    };
}

QVariantMap mapSignalMap(const SdkSignal &signal, const SignalFacts &facts)
{
    return QVariantMap{
        {QStringLiteral("track"), hexId(signal.track)},
        {QStringLiteral("balise"), signal.kind == SignalKind_Balise},
        {QStringLiteral("marker"), signal.kind == SignalKind_Marker},
        {QStringLiteral("stateAvailable"), facts.stateAvailable},
        {QStringLiteral("textureState"), facts.state},
        {QStringLiteral("texturePath"), facts.texturePath},
    };
}

QString lineOf(const Snapshot &snapshot, const SdkTrain &train)
{
    const SdkTrainService *service = snapshot.serviceTable.find(train.id);
    if (service == nullptr || !hasFlag(service->flags, SdkTrainServiceFlag_LineResolved))
        return QString();
    return textOf(service->lineName);
}

QVariantMap trainMap(const Snapshot &snapshot, const SdkTrain &train)
{
    const bool positioned = isPositioned(train);
    const bool speedAvailable = hasFlag(train.flags, SdkTrainFlag_SpeedAvailable);
    return QVariantMap{
        {QStringLiteral("id"), hexId(train.id)},
        {QStringLiteral("name"), textOf(train.name)},
        {QStringLiteral("speed"), speedAvailable ? train.speed * kmhPerMetrePerSecond : 0.0},
        {QStringLiteral("speedAvailable"), speedAvailable},
        {QStringLiteral("speedDefaulted"), speedAvailable && hasFlag(train.flags, SdkTrainFlag_SpeedDefaulted)},
        {QStringLiteral("line"), lineOf(snapshot, train)},
        {QStringLiteral("positioned"), positioned},
        {QStringLiteral("track"), positioned ? hexId(train.track) : QString()},
        {QStringLiteral("fraction"), positioned ? train.fraction : 0.0},
        {QStringLiteral("direction"), positioned ? train.direction : 0},
    };
}

QVariantMap spanMap(const SdkTrackSpan &span)
{
    return QVariantMap{
        {QStringLiteral("train"), hexId(span.train)},
        {QStringLiteral("track"), hexId(span.track)},
        {QStringLiteral("begin"), span.begin},
        {QStringLiteral("end"), span.end},
    };
}

// One frame's conversion; its working tables live only as long as the call.
class Conversion {
public:
    Conversion(const Snapshot &snapshot, const ViewRequest &view)
        : snapshot(snapshot)
        , view(view)
    {
    }

    void convert(QVariantMap &output)
    {
        output[QStringLiteral("stations")] = stations();
        output[QStringLiteral("trains")] = trains();
        output[QStringLiteral("mapSignals")] = signalsOnTracks();
        writeTracks(output);
        output[QStringLiteral("trackCount")] = static_cast<int>(snapshot.trackTable.records.size());
        output[QStringLiteral("stationCount")] = static_cast<int>(snapshot.stationTable.records.size());
        output[QStringLiteral("trainCount")] = static_cast<int>(snapshot.trainTable.records.size());
        output[QStringLiteral("signalCount")] = static_cast<int>(snapshot.signalTable.records.size());
        output[QStringLiteral("baliseCount")] = baliseCount;
        output[QStringLiteral("signalStateCount")] = stateCount;
        output[QStringLiteral("signalTextureCount")] = textureCount;
        output[QStringLiteral("viewRevision")] = QVariant::fromValue<quint64>(view.viewRevision);
        output[QStringLiteral("mapGeometry")] = mapGeometry();
        writeSelection(output);
        output[QStringLiteral("positionedCount")] = positionedCount;
    }

private:
    QVariantList stations()
    {
        QVariantList list;
        for (const SdkStation &station : snapshot.stationTable.records) {
            QString name = textOf(station.name);
            if (name.isEmpty())
                name = QStringLiteral("Gare ") + hexId(station.id);
            stationNames[station.id] = name;
            list.append(QVariantMap{{QStringLiteral("id"), hexId(station.id)}, {QStringLiteral("name"), name}});
        }
        return list;
    }

    QVariantList trains()
    {
        QVariantList list;
        for (const SdkTrain &train : snapshot.trainTable.records) {
            const QVariantMap map = trainMap(snapshot, train);
            list.append(map);
            if (isPositioned(train)) {
                trainsByTrack[train.track].append(map);
                ++positionedCount;
            }
        }
        return list;
    }

    // Fills the per-track signal lists and the counters; returns the map view's signal list.
    QVariantList signalsOnTracks()
    {
        QVariantList mapSignals;
        for (const SdkSignal &signal : snapshot.signalTable.records) {
            const SignalFacts facts = signalFacts(snapshot, signal);
            baliseCount += signal.kind == SignalKind_Balise ? 1 : 0;
            stateCount += facts.stateAvailable ? 1 : 0;
            textureCount += facts.texturePath.isEmpty() ? 0 : 1;
            signalsByTrack[signal.track].append(signalMap(signal, facts));
            mapSignals.append(mapSignalMap(signal, facts));
        }
        return mapSignals;
    }

    bool passesFilter(const SdkTrack &track) const
    {
        if (view.stationId != 0 && track.stationId != view.stationId)
            return false;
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

    QVariantMap trackMap(const SdkTrack &track) const
    {
        QString station = QStringLiteral("Hors gare");
        if (track.stationId != 0) {
            const auto found = stationNames.find(track.stationId);
            station = found == stationNames.end() ? QString() : found->second;
        }
        const auto trains = trainsByTrack.find(track.id);
        const auto signalList = signalsByTrack.find(track.id);
        return QVariantMap{
            {QStringLiteral("id"), hexId(track.id)},
            {QStringLiteral("stationId"), track.stationId != 0 ? hexId(track.stationId) : QString()},
            {QStringLiteral("station"), station},
            {QStringLiteral("limit"), track.limit * kmhPerMetrePerSecond},
            {QStringLiteral("trains"), trains == trainsByTrack.end() ? QVariantList() : trains->second},
            {QStringLiteral("signals"), signalList == signalsByTrack.end() ? QVariantList() : signalList->second},
        };
    }

    void writeTracks(QVariantMap &output) const
    {
        std::vector<const SdkTrack *> passing;
        for (const SdkTrack &track : snapshot.trackTable.records) {
            if (passesFilter(track))
                passing.push_back(&track);
        }
        const int filteredCount = static_cast<int>(passing.size());
        const int pages = std::max(1, (filteredCount + tracksPerPage - 1) / tracksPerPage);
        const int page = std::clamp(view.page, 0, pages - 1);
        const int end = std::min(filteredCount, page * tracksPerPage + tracksPerPage);
        QVariantList tracks;
        for (int index = page * tracksPerPage; index < end; ++index)
            tracks.append(trackMap(*passing[static_cast<std::size_t>(index)]));
        output[QStringLiteral("tracks")] = tracks;
        output[QStringLiteral("filteredCount")] = filteredCount;
        output[QStringLiteral("pages")] = pages;
        output[QStringLiteral("page")] = page;
    }

    QByteArray mapGeometry() const
    {
        const auto &nodes = snapshot.nodeTable.records;
        return QByteArray(reinterpret_cast<const char *>(nodes.data()),
                          static_cast<qsizetype>(nodes.size() * sizeof(SdkTrackNode)));
    }

    // The train the view names when the snapshot has it; with none named, the first
    // positioned train. A named train the snapshot lacks selects nothing.
    std::optional<SdkTrain> selectedTrain() const
    {
        const auto &records = snapshot.trainTable.records;
        if (view.selectedTrainId != 0) {
            const SdkTrain *named = snapshot.trainTable.find(view.selectedTrainId);
            return named != nullptr ? std::optional(*named) : std::nullopt;
        }
        const auto first = std::find_if(records.begin(), records.end(), isPositioned);
        return first != records.end() ? std::optional(*first) : std::nullopt;
    }

    void writeSelection(QVariantMap &output) const
    {
        const std::optional<SdkTrain> selected = selectedTrain();
        QVariantList mapPath;
        bool pathAvailable = false;
        if (selected) {
            const auto path = snapshot.pathsByTrain.find(selected->id);
            pathAvailable = path != snapshot.pathsByTrain.end();
            if (pathAvailable) {
                for (const SdkPathTrack track : path->second)
                    mapPath.append(hexId(track));
            }
        }
        output[QStringLiteral("pathSize")] = QVariant::fromValue(static_cast<uint>(mapPath.size()));
        output[QStringLiteral("mapPath")] = mapPath;
        output[QStringLiteral("pathAvailable")] = pathAvailable;
        output[QStringLiteral("selectedTrainId")] = selected ? hexId(selected->id) : QString();
        output[QStringLiteral("selectedTrackId")] =
            selected && isPositioned(*selected) ? hexId(selected->track) : QString();
        output[QStringLiteral("selectedTrain")] = selected ? textOf(selected->name) : QString();
        buildUsage(selected, output, snapshot.reservations, QStringLiteral("mapReservations"),
                   QStringLiteral("reservationsAvailable"), true);
        buildUsage(selected, output, snapshot.occupations, QStringLiteral("mapOccupations"),
                   QStringLiteral("occupationsAvailable"), false);
        output[QStringLiteral("usageStale")] = false;
    }

    const Snapshot &snapshot;
    const ViewRequest &view;
    std::map<std::uint64_t, QString> stationNames;
    std::map<std::uint64_t, QVariantList> trainsByTrack;
    std::map<std::uint64_t, QVariantList> signalsByTrack;
    int baliseCount = 0;
    int stateCount = 0;
    int textureCount = 0;
    int positionedCount = 0;
};

} // namespace

void buildUsage(const std::optional<SdkTrain> &selected, QVariantMap &output,
                const std::optional<std::vector<SdkTrackSpan>> &spans, const QString &listKey,
                const QString &flagKey, bool selectedOnly)
{
    QVariantList list;
    if (spans) {
        for (const SdkTrackSpan &span : *spans) {
            if (!selectedOnly || (selected && span.train == selected->id))
                list.append(spanMap(span));
        }
    }
    output[listKey] = list;
    output[flagKey] = spans.has_value() && (!selectedOnly || selected.has_value());
}

QVariantMap buildDataMap(SdkSession &session, std::uint32_t processId, const ViewRequest &view)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const std::shared_ptr<const Snapshot> snapshot = captureOn(session);

    QVariantMap output = makeStatusData(QStringLiteral("Connecté · PID ") + QString::number(processId));
    output[QStringLiteral("live")] = true;
    Conversion(*snapshot, view).convert(output);
    output[QStringLiteral("captureMs")] = QVariant::fromValue<qint64>(elapsed.elapsed());
    output[QStringLiteral("updated")] = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    return output;
}

} // namespace quarro
