// Cost of drawing the map of the largest world the capture is built for: the cached layer of
// links and junctions, and the overlays that every new frame repaints over it.

#include "map_item.h"

#include "gamemem/world.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

const QSizeF itemSize{1600, 1000};

QString idText(std::uint64_t id)
{
    return QString::number(id, 16).rightJustified(16, QLatin1Char('0')).toUpper();
}

// The track nodes as the library would hand them out: links to the track itself dropped.
QByteArray geometryOf(const gamemem::World &world)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(world.tracks.size() * sizeof(SdkTrackNode)));
    for (const gamemem::TrackSlot &track : world.tracks) {
        const SdkTrackNode node{track.id, track.linkA == track.id ? 0 : track.linkA,
                                track.linkB == track.id ? 0 : track.linkB, track.map.x,
                                track.map.y};
        bytes.append(reinterpret_cast<const char *>(&node), sizeof node);
    }
    return bytes;
}

QVariantMap span(std::uint64_t train, std::uint64_t track)
{
    return {{QStringLiteral("train"), idText(train)}, {QStringLiteral("track"), idText(track)}};
}

QVariantMap dataMapOf(const gamemem::World &world)
{
    QVariantList trains;
    QVariantList path;
    QString selected;
    QString selectedTrack;
    for (const gamemem::TrainObject &train : world.trainObjects) {
        const bool positioned = train.part0.has_value();
        trains.append(QVariantMap{
            {QStringLiteral("id"), idText(train.id)},
            {QStringLiteral("name"), QStringLiteral("Train %1").arg(trains.size() + 1)},
            {QStringLiteral("positioned"), positioned},
            {QStringLiteral("track"), positioned ? idText(train.part0->track) : QString()},
            {QStringLiteral("fraction"), positioned ? train.part0->fraction : 0.0}});
        if (selected.isEmpty() && positioned && train.path) {
            selected = idText(train.id);
            selectedTrack = idText(train.part0->track);
            for (const std::uint64_t track : train.path->tracks)
                path.append(idText(track));
        }
    }
    QVariantList signalList;
    for (const gamemem::SignalSlot &signal : world.signals) {
        signalList.append(QVariantMap{{QStringLiteral("track"), idText(signal.track)},
                                      {QStringLiteral("balise"), signal.kind == 3},
                                      {QStringLiteral("marker"), signal.kind == 6},
                                      {QStringLiteral("stateAvailable"), true},
                                      {QStringLiteral("textureState"), 1},
                                      {QStringLiteral("texturePath"), QString()}});
    }
    // Only the selected train's reservations travel in a frame; every train's occupations do.
    QVariantList reservations;
    for (const gamemem::TrackReservations &held : world.reservations) {
        for (const gamemem::HeldSpan &entry : held.entries) {
            if (idText(entry.train) == selected)
                reservations.append(span(entry.train, held.track));
        }
    }
    QVariantList occupations;
    for (const gamemem::KeyedOccupation &held : world.occupations.keyed) {
        if (held.track != 0)
            occupations.append(span(held.entry.train, held.track));
    }
    return {{QStringLiteral("live"), true},
            {QStringLiteral("mapGeometry"), geometryOf(world)},
            {QStringLiteral("trains"), trains},
            {QStringLiteral("selectedTrainId"), selected},
            {QStringLiteral("selectedTrackId"), selectedTrack},
            {QStringLiteral("mapPath"), path},
            {QStringLiteral("pathAvailable"), !path.isEmpty()},
            {QStringLiteral("mapSignals"), signalList},
            {QStringLiteral("mapReservations"), reservations},
            {QStringLiteral("reservationsAvailable"), true},
            {QStringLiteral("mapOccupations"), occupations},
            {QStringLiteral("occupationsAvailable"), true}};
}

const QVariantMap &largeWorldData()
{
    static const QVariantMap data = dataMapOf(gamemem::generateWorld(gamemem::largeWorldSize()));
    return data;
}

// The network alone, so that a paint costs only the static layer.
const QVariantMap &largeNetworkData()
{
    static const QVariantMap data{
        {QStringLiteral("live"), true},
        {QStringLiteral("mapGeometry"), largeWorldData().value(QStringLiteral("mapGeometry"))}};
    return data;
}

std::unique_ptr<MapItem> fittedMap(const QVariantMap &data)
{
    auto item = std::make_unique<MapItem>();
    item->setSize(itemSize);
    item->setShowCalculatedPath(true);
    item->setSnapshotData(data);
    return item;
}

void paintOnce(MapItem &item, QImage &target)
{
    QPainter painter(&target);
    item.paint(&painter);
}

QImage frameImage()
{
    return QImage(itemSize.toSize(), QImage::Format_ARGB32_Premultiplied);
}

// A pan invalidates the cached layer, so each paint redraws every link and junction; the
// argument zooms in from the fitted view.
void BM_StaticLayerRebuild(benchmark::State &state)
{
    auto item = fittedMap(largeNetworkData());
    if (state.range(0) != 0)
        item->zoomAt(static_cast<double>(state.range(0)), itemSize.width() / 2,
                     itemSize.height() / 2);
    QImage target = frameImage();
    for (auto _ : state) {
        item->moveView(0, 0);
        paintOnce(*item, target);
    }
}
BENCHMARK(BM_StaticLayerRebuild)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// A new frame with the same network: only path, usage, signals and trains are drawn again.
void BM_OverlayRepaint(benchmark::State &state)
{
    auto item = fittedMap(largeWorldData());
    QImage target = frameImage();
    paintOnce(*item, target);
    const QVariantMap frame = largeWorldData();
    for (auto _ : state) {
        item->setSnapshotData(frame);
        paintOnce(*item, target);
    }
}
BENCHMARK(BM_OverlayRepaint)->Unit(benchmark::kMillisecond);

// A new network arriving: comparison, decoding, index and link counts.
void BM_GeometryDecode(benchmark::State &state)
{
    auto item = fittedMap(largeWorldData());
    QVariantMap frames[2] = {largeWorldData(), largeWorldData()};
    QByteArray changed = frames[1].value(QStringLiteral("mapGeometry")).toByteArray();
    changed[changed.size() - 1] = static_cast<char>(changed[changed.size() - 1] ^ 1);
    frames[1][QStringLiteral("mapGeometry")] = changed;
    std::size_t next = 0;
    for (auto _ : state) {
        item->setSnapshotData(frames[next]);
        next ^= 1;
    }
}
BENCHMARK(BM_GeometryDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
