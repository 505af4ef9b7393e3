// Cost of drawing the map of the largest world the capture is built for: a new frame over an
// unchanged view (its ids resolved, then the overlays painted over the cached layer of links
// and junctions), a pan or zoom step (that layer redrawn as well), a new network decoded, and
// the wait from a wheel step to the picture of the new view while the picture of the whole
// network is being drawn. Each figure is printed beside its goal at the end, with the share of
// each overlay layer.

#include "pipeline/data_map_keys.h"
#include "mapview/frame_marks.h"
#include "mapview/map_item.h"
#include "mapview/map_network.h"
#include "mapview/map_picture.h"
#include "mapview/picture_queue.h"
#include "mapview/wheel_step.h"

#include "gamemem/world.h"

#include <QtCore/QByteArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace quarro {
namespace {

const QSizeF itemSize{1600, 1000};
// The views measured: the whole network, and zoomed in by this factor about the centre.
constexpr int zoomedIn = 20;
constexpr double newFrameGoalMs = 16;
// The signal layer with a picture on every signal: a wheel step's wait at the whole-network
// view, within one reader cycle at best, and one display frame zoomed in.
constexpr double texturedWholeGoalMs = 400;
constexpr double texturedWholeMoonshotMs = 250;
constexpr double texturedZoomedGoalMs = 16;
constexpr double panStepGoalMs = 50;
constexpr double decodeGoalMs = 20;

// "large" unless --world=NAME says otherwise (the smoke run's "small").
std::string measuredWorld = "large";

QString idText(std::uint64_t id) {
    return QString::number(id, 16).rightJustified(16, QLatin1Char('0')).toUpper();
}

// The track nodes as the library would hand them out: links to the track itself dropped.
QByteArray geometryOf(const gamemem::World& world) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(world.tracks.size() * sizeof(SdkTrackNode)));
    for (const gamemem::TrackSlot& track : world.tracks) {
        const SdkTrackNode node{track.id, track.linkA == track.id ? 0 : track.linkA,
                                track.linkB == track.id ? 0 : track.linkB, track.map.x,
                                track.map.y};
        bytes.append(reinterpret_cast<const char*>(&node), sizeof node);
    }
    return bytes;
}

QVariantMap span(std::uint64_t train, std::uint64_t track) {
    return {{quarro::key::Train, idText(train)},
            {quarro::key::Track, idText(track)},
            {quarro::key::Begin, 0.0},
            {quarro::key::End, 1.0}};
}

QVariantMap dataMapOf(const gamemem::World& world) {
    QVariantList trains;
    QVariantList path;
    QString selected;
    QString selectedTrack;
    for (const gamemem::TrainObject& train : world.trainObjects) {
        const bool positioned = train.part0.has_value();
        trains.append(
            QVariantMap{{quarro::key::Id, idText(train.id)},
                        {quarro::key::Name, QStringLiteral("Train %1").arg(trains.size() + 1)},
                        {quarro::key::Positioned, positioned},
                        {quarro::key::Track, positioned ? idText(train.part0->track) : QString()},
                        {quarro::key::Fraction, positioned ? train.part0->fraction : 0.0}});
        if (selected.isEmpty() && positioned && train.path) {
            selected = idText(train.id);
            selectedTrack = idText(train.part0->track);
            for (const std::uint64_t track : train.path->tracks) path.append(idText(track));
        }
    }
    QVariantList signalList;
    for (const gamemem::SignalSlot& signal : world.signals) {
        signalList.append(QVariantMap{{quarro::key::Track, idText(signal.track)},
                                      {quarro::key::Balise, signal.kind == 3},
                                      {quarro::key::Marker, signal.kind == 6},
                                      {quarro::key::StateAvailable, true},
                                      {quarro::key::TextureState, 1},
                                      {quarro::key::TexturePath, QString()}});
    }
    // Only the selected train's reservations travel in a frame; every train's occupations do.
    QVariantList reservations;
    for (const gamemem::TrackReservations& held : world.reservations) {
        for (const gamemem::HeldSpan& entry : held.entries) {
            if (idText(entry.train) == selected) reservations.append(span(entry.train, held.track));
        }
    }
    QVariantList occupations;
    for (const gamemem::KeyedOccupation& held : world.occupations.keyed) {
        if (held.track != 0) occupations.append(span(held.entry.train, held.track));
    }
    for (const gamemem::TrackOccupations& held : world.occupations.chained) {
        for (const gamemem::HeldSpan& entry : held.entries)
            occupations.append(span(entry.train, held.track));
    }
    return {{quarro::key::Live, true},
            {quarro::key::MapGeometry, geometryOf(world)},
            {quarro::key::Trains, trains},
            {quarro::key::SelectedTrainId, selected},
            {quarro::key::SelectedTrackId, selectedTrack},
            {quarro::key::MapPath, path},
            {quarro::key::PathAvailable, !path.isEmpty()},
            {quarro::key::MapSignals, signalList},
            {quarro::key::MapReservations, reservations},
            {quarro::key::ReservationsAvailable, true},
            {quarro::key::MapOccupations, occupations},
            {quarro::key::OccupationsAvailable, true}};
}

const QVariantMap& worldData() {
    static const QVariantMap data = [] {
        std::string error;
        const std::optional<gamemem::WorldSize> size =
            gamemem::parseWorldSize(measuredWorld, error);
        if (!size) throw std::invalid_argument(error);
        return dataMapOf(gamemem::generateWorld(*size));
    }();
    return data;
}

// The overlay layers in the order they are painted, each with the keys that carry it.
struct Layer {
    const char* name;
    std::vector<const char*> keys;
};
const std::array<Layer, 6> layers{{
    {"none", {}},
    {"path", {"mapPath", "pathAvailable"}},
    {"reservations", {"mapReservations", "reservationsAvailable"}},
    {"occupations", {"mapOccupations", "occupationsAvailable"}},
    {"signals", {"mapSignals"}},
    {"trains", {"trains", "selectedTrainId"}},
}};

// The network with one overlay layer (or none), to measure what that layer alone costs.
QVariantMap layerData(std::size_t layer) {
    QVariantMap data{{quarro::key::Live, true},
                     {quarro::key::MapGeometry, worldData().value(quarro::key::MapGeometry)}};
    for (const char* key : layers[layer].keys)
        data[QString::fromLatin1(key)] = worldData().value(QString::fromLatin1(key));
    return data;
}

std::unique_ptr<MapItem> mapShowing(const QVariantMap& data, std::int64_t zoom) {
    auto item = std::make_unique<MapItem>();
    item->setSize(itemSize);
    item->setShowCalculatedPath(true);
    item->setSnapshotData(data);
    if (zoom != 0)
        item->zoomAt(static_cast<double>(zoom), itemSize.width() / 2, itemSize.height() / 2);
    return item;
}

struct Frame {
    QImage target{itemSize.toSize(), QImage::Format_ARGB32_Premultiplied};

    void paint(MapItem& item) {
        QPainter painter(&target);
        item.paint(&painter);
    }
};

// A new frame, unchanged view: handed over on arrival, then, in the paint, its ids resolved
// and the overlays painted over the cached static layer.
void BM_NewFrame(benchmark::State& state) {
    auto item = mapShowing(worldData(), state.range(0));
    Frame frame;
    frame.paint(*item);
    for (auto _ : state) {
        item->setSnapshotData(worldData());
        frame.paint(*item);
    }
}
BENCHMARK(BM_NewFrame)->Arg(0)->Arg(zoomedIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arrival alone, which depends on no view.
void BM_FrameArrival(benchmark::State& state) {
    auto item = mapShowing(worldData(), 0);
    for (auto _ : state) item->setSnapshotData(worldData());
}
BENCHMARK(BM_FrameArrival)->Unit(benchmark::kMillisecond)->UseRealTime();

// The track ids of a new frame turned into records, which the paint of a new frame does
// first, whatever the view.
void BM_MarkResolution(benchmark::State& state) {
    const std::shared_ptr<const MapNetwork> network =
        decodeNetwork(worldData().value(quarro::key::MapGeometry).toByteArray());
    FrameMarks marks;
    for (auto _ : state) {
        resolveFrameMarks(worldData(), network->nodeIndex, marks);
        benchmark::DoNotOptimize(marks.signalMarks.data());
    }
}
BENCHMARK(BM_MarkResolution)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paint of one overlay layer alone (or of none: the cached layer and the compositing).
void BM_LayerPaint(benchmark::State& state) {
    auto item = mapShowing(layerData(static_cast<std::size_t>(state.range(1))), state.range(0));
    Frame frame;
    frame.paint(*item);
    for (auto _ : state) frame.paint(*item);
}
BENCHMARK(BM_LayerPaint)
    ->ArgsProduct({{0, zoomedIn}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every signal of data showing a picture of its state, as the game's textures give it.
QVariantMap withSignalPictures(QVariantMap data) {
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("state.png"));
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(QStringLiteral("#c04040")));
    picture.save(path, "PNG");
    QVariantList signalList = data.value(quarro::key::MapSignals).toList();
    for (QVariant& signal : signalList) {
        QVariantMap fields = signal.toMap();
        fields[quarro::key::TexturePath] = path;
        signal = fields;
    }
    data[quarro::key::MapSignals] = signalList;
    return data;
}

// The network with its signals alone, with pictures.
QVariantMap texturedSignalData() { return withSignalPictures(layerData(4)); }

// The view the item fits the whole network into, with room around it.
MapView wholeNetworkView(const MapNetwork& network) {
    const auto across = network.trackNodes | std::views::transform(&SdkTrackNode::x);
    const auto down = network.trackNodes |
                      std::views::transform([](const SdkTrackNode& node) { return -node.y; });
    const auto [left, right] = std::ranges::minmax(across);
    const auto [top, bottom] = std::ranges::minmax(down);
    const double scale = std::min((itemSize.height() - 90) / (bottom - top),
                                  (itemSize.width() - 50) / (right - left));
    return {(left + right) / 2, (top + bottom) / 2, scale, itemSize};
}

// Zoomed by factor about the item's centre, as the wheel there zooms it.
MapView zoomedView(MapView view, double factor) {
    view.viewScale *= factor;
    return view;
}

MapPictureRequest pictureRequest(const QVariantMap& data, std::int64_t zoom) {
    MapPictureRequest request;
    request.network = decodeNetwork(data.value(quarro::key::MapGeometry).toByteArray());
    request.data = data;
    request.dataSerial = 1;
    const MapView whole = wholeNetworkView(*request.network);
    request.view = zoom == 0 ? whole : zoomedView(whole, static_cast<double>(zoom));
    request.showCalculatedPath = true;
    return request;
}

// The signal layer with pictures: each placed clear of those before it, then drawn, in as many
// bands as pay off or in one (the second argument: 0 or 1), at a pixel ratio (the third).
void BM_TexturedSignals(benchmark::State& state) {
    MapPictureRequest request = pictureRequest(texturedSignalData(), state.range(0));
    request.bands = static_cast<std::size_t>(state.range(1));
    const auto ratio = static_cast<qreal>(state.range(2));
    QImage target((itemSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    MapPicture picture;
    const auto paint = [&] {
        QPainter painter(&target);
        picture.draw(painter, request);
    };
    paint();
    for (auto _ : state) paint();
}
BENCHMARK(BM_TexturedSignals)
    ->ArgsProduct({{0, zoomedIn}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A wheel step while the picture of the whole network, every signal with a picture, is being
// drawn on the thread pool as in a window: the time from the request for the new view to its
// picture, at a pixel ratio (the argument). The steps come at moments spread evenly over the
// time a picture of the whole network takes, as a user's would; that picture is given up at its
// next look (or, if it does not look, finished first), then the new view's picture is drawn.
void BM_WheelStepToExactPicture(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ratio = static_cast<qreal>(state.range(0));
    const QPainter::RenderHints windowHints =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    const MapPictureRequest whole = pictureRequest(withSignalPictures(worldData()), 0);
    MapPictureRequest stepped = whole;
    stepped.view = zoomedView(whole.view, quarro::wheelZoomStep);
    PictureQueue queue(*QThreadPool::globalInstance());
    // The first picture decodes the texture and resolves the marks, as a window's first does;
    // the next, after another view, is what a picture of the whole network takes.
    queue.request(whole, ratio, windowHints);
    queue.wait();
    queue.request(stepped, ratio, windowHints);
    queue.wait();
    const auto drawing = Clock::now();
    queue.request(whole, ratio, windowHints);
    queue.wait();
    const Clock::duration wholePicture = Clock::now() - drawing;
    std::vector<double> waits;
    std::int64_t obsoleteFinished = 0;
    for (auto _ : state) {
        const std::uint64_t before = queue.latest().serial;
        queue.request(whole, ratio, windowHints);
        const auto moment = (2 * static_cast<std::int64_t>(waits.size()) + 1) /
                            (2 * static_cast<double>(state.max_iterations));
        std::this_thread::sleep_for(
            std::chrono::duration_cast<Clock::duration>(wholePicture * moment));
        const auto step = Clock::now();
        queue.request(stepped, ratio, windowHints);
        queue.wait();
        const std::chrono::duration<double> waited = Clock::now() - step;
        state.SetIterationTime(waited.count());
        waits.push_back(waited.count() * 1000);
        if (queue.latest().view != stepped.view) state.SkipWithError("no picture of the new view");
        if (queue.latest().serial != before + 1) ++obsoleteFinished;
    }
    std::ranges::sort(waits);
    state.counters["medianMs"] = waits[waits.size() / 2];
    state.counters["maxMs"] = waits.back();
    state.counters["wholePictureMs"] =
        std::chrono::duration<double, std::milli>(wholePicture).count();
    // Steps after which the picture of the whole network was finished all the same.
    state.counters["obsoleteFinished"] = static_cast<double>(obsoleteFinished);
}
BENCHMARK(BM_WheelStepToExactPicture)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// A pan or zoom step: the static layer redrawn, then the overlays.
void BM_PanStep(benchmark::State& state) {
    auto item = mapShowing(worldData(), state.range(0));
    Frame frame;
    for (auto _ : state) {
        item->moveView(0, 0);
        frame.paint(*item);
    }
}
BENCHMARK(BM_PanStep)->Arg(0)->Arg(zoomedIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The static layer alone: links and junctions, without overlays.
void BM_StaticLayerRebuild(benchmark::State& state) {
    auto item = mapShowing(layerData(0), state.range(0));
    Frame frame;
    for (auto _ : state) {
        item->moveView(0, 0);
        frame.paint(*item);
    }
}
BENCHMARK(BM_StaticLayerRebuild)
    ->Arg(0)
    ->Arg(zoomedIn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A new network arriving: comparison, decoding, index, link pairs and counts.
void BM_GeometryDecode(benchmark::State& state) {
    auto item = mapShowing(layerData(0), 0);
    QVariantMap frames[2] = {layerData(0), layerData(0)};
    QByteArray changed = frames[1].value(quarro::key::MapGeometry).toByteArray();
    changed[changed.size() - 1] = static_cast<char>(changed[changed.size() - 1] ^ 1);
    frames[1][quarro::key::MapGeometry] = changed;
    std::size_t next = 0;
    for (auto _ : state) {
        item->setSnapshotData(frames[next]);
        next ^= 1;
    }
}
BENCHMARK(BM_GeometryDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Number>
std::string text(const std::string& prefix, Number number) {
    std::ostringstream out;
    out << prefix << number;
    return out.str();
}

// Keeps the median (or, without repetitions, the only run) of each benchmark by full name.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.str();
            for (const std::string suffix : {"/real_time", "/manual_time"}) {
                if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
            }
            if (median || !ms.count(name)) ms[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, count] : run.counters) {
                if (median || !ms.count(name + ":" + counter))
                    ms[name + ":" + counter] = count.value;
            }
        }
    }

    void printSummary() const {
        std::cout << "\n"
                  << measuredWorld << " world, " << itemSize.width() << "x" << itemSize.height()
                  << ", medians:\n";
        for (const int zoom : {0, zoomedIn}) {
            const std::string view = zoom == 0 ? "whole network" : text("zoomed x", zoom);
            const std::string arg = text("/", zoom);
            line("new frame, " + view, "BM_NewFrame" + arg, newFrameGoalMs);
            for (const int ratio : {1, 2}) {
                const std::string name = "BM_TexturedSignals" + arg + text("/0/", ratio);
                const std::string goals = zoom == 0
                                              ? verdict(name, texturedWholeGoalMs) + "; moonshot " +
                                                    verdict(name, texturedWholeMoonshotMs)
                                              : verdict(name, texturedZoomedGoalMs);
                banded(text("signal pictures, " + view + ", pixel ratio ", ratio), name,
                       "BM_TexturedSignals" + arg + text("/1/", ratio), goals);
            }
            line("pan or zoom step, " + view, "BM_PanStep" + arg, panStepGoalMs);
            figure("  static layer rebuild", "BM_StaticLayerRebuild" + arg);
            shares(view, arg);
        }
        line("geometry decode", "BM_GeometryDecode", decodeGoalMs);
        for (const int ratio : {1, 2}) {
            const std::string name = text("BM_WheelStepToExactPicture/", ratio) + "/iterations:7";
            std::cout << "wheel step to the new view's picture, whole network with signal "
                         "pictures, pixel ratio "
                      << ratio << ": median " << value(name + ":medianMs") << " ms, at most "
                      << value(name + ":maxMs") << " ms; a picture of the whole network "
                      << value(name + ":wholePictureMs")
                      << " ms, obsolete ones finished all the same "
                      << value(name + ":obsoleteFinished") << " times\n";
        }
    }

private:
    std::string value(const std::string& name) const {
        const auto found = ms.find(name);
        return found == ms.end() ? std::string("-") : std::to_string(found->second);
    }

    void figure(const std::string& what, const std::string& name) const {
        std::cout << what << ": " << value(name) << " ms\n";
    }

    std::string verdict(const std::string& name, double goal) const {
        const auto found = ms.find(name);
        return text("goal <= ", goal) + " ms, " +
               (found == ms.end()       ? "not measured"
                : found->second <= goal ? "met"
                                        : "missed");
    }

    void line(const std::string& what, const std::string& name, double goal) const {
        std::cout << what << ": " << value(name) << " ms (" << verdict(name, goal) << ")\n";
    }

    // A figure drawn in bands beside its goals and beside the same drawn in one band.
    void banded(const std::string& what, const std::string& name, const std::string& oneBand,
                const std::string& goals) const {
        const auto found = ms.find(name);
        const auto single = ms.find(oneBand);
        std::cout << what << ": " << value(name) << " ms in bands (" << goals << "), "
                  << value(oneBand) << " ms in one band";
        if (found != ms.end() && single != ms.end() && found->second > 0)
            std::cout << ", " << single->second / found->second << " times as long";
        std::cout << "\n";
    }

    // Each layer's share of a new frame: the arrival, the resolution of its ids, the cached
    // layer with the compositing, and each overlay painted alone less that base.
    void shares(const std::string& view, const std::string& arg) const {
        const auto at = [this](const std::string& name) {
            const auto found = ms.find(name);
            return found == ms.end() ? 0.0 : found->second;
        };
        std::vector<std::pair<std::string, double>> parts;
        parts.emplace_back("hand-over on arrival", at("BM_FrameArrival"));
        parts.emplace_back("id resolution", at("BM_MarkResolution"));
        const double base = at("BM_LayerPaint" + arg + "/0");
        parts.emplace_back("cached layer and compositing", base);
        for (std::size_t layer = 1; layer < layers.size(); ++layer) {
            const double alone = at(text("BM_LayerPaint" + arg + "/", layer));
            parts.emplace_back(layers[layer].name, std::max(0.0, alone - base));
        }
        double total = 0;
        for (const auto& [name, part] : parts) total += part;
        std::cout << "  shares of a new frame, " << view << ":";
        for (const auto& [name, part] : parts)
            std::cout << " " << name << " " << part << " ms ("
                      << (total > 0 ? 100 * part / total : 0) << "%);";
        std::cout << "\n";
    }

    std::map<std::string, double> ms;
};

// Writes the map of the measured world at both views, to be looked at: PREFIX-whole.png and
// PREFIX-zoomed.png, then its signals alone with pictures, PREFIX-textured-whole.png and
// PREFIX-textured-zoomed.png.
void writeScreenshots(const std::string& prefix) {
    const std::pair<std::string, QVariantMap> maps[] = {{"", worldData()},
                                                        {"-textured", texturedSignalData()}};
    for (const auto& [name, data] : maps) {
        for (const int zoom : {0, zoomedIn}) {
            auto item = mapShowing(data, zoom);
            Frame frame;
            frame.paint(*item);
            const std::string file = prefix + name + (zoom == 0 ? "-whole.png" : "-zoomed.png");
            if (!frame.target.save(QString::fromStdString(file)))
                std::cerr << "could not write " << file << "\n";
        }
    }
}

}  // namespace
}  // namespace quarro

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::string worldOption = "--world=";
    const std::string screenshotOption = "--screenshot=";
    std::string screenshots;
    for (bool more = true; more && argc > 1;) {
        const std::string last = argv[argc - 1];
        more = false;
        if (last.rfind(worldOption, 0) == 0) {
            quarro::measuredWorld = last.substr(worldOption.size());
            --argc;
            more = true;
        } else if (last.rfind(screenshotOption, 0) == 0) {
            screenshots = last.substr(screenshotOption.size());
            --argc;
            more = true;
        }
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!screenshots.empty()) {
        quarro::writeScreenshots(screenshots);
        return 0;
    }
    quarro::SummaryReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return ran == 0 ? 1 : 0;
}
