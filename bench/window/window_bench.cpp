// What the GUI thread does with frames of the largest world: the controller taking a frame and
// the window's bindings that follow (counters, the train list through its filter, the page of
// tracks), a train selection, and the staleness edits. The window runs offscreen in its list
// mode, which shows the page of tracks; the map is the real map item, its painting aside.
// The signals of the page of tracks name texture files of the simulated game's folder, made by
// its texture tool, so that the list shows pictures as it would with the game; the textured
// frames name them for the map's signals too, so that the map shows pictures wherever the
// game's would be.
//
// Figures are the GUI thread's own processor time, from the call until the window has drawn
// the result (polish, layout, rendering), so waiting for the next frame does not count.

#include "backend_probe.h"
#include "large_world_frames.h"
#include "pipeline/data_map_keys.h"

#include "pipeline/backend.h"
#include "pipeline/data_map_edits.h"
#include "mapview/map_item.h"
#include "mapview/wheel_step.h"
#include "updater/updater.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQuickTest>

#include <ctime>
#include <memory>
#include <mutex>

namespace {

constexpr int staleAfterMs = 1500;
constexpr int settleMs = 200;

// How long the window's updater waits before it checks: longer than any run.
constexpr int updaterWaitMs = 3600000;

// The texture files that the simulated game's build wrote into its folders.
QStringList gameTextureFiles() {
    QStringList files;
    QDirIterator found(QStringLiteral(BRANNOCK_ROOT), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) files.append(found.next());
    files.sort();
    return files;
}

// The signals of list with each naming one of files in turn, as far as it names a file.
QVariantList withTextureFiles(QVariantList list, const QStringList& files) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        QVariantMap signal = list[i].toMap();
        if (signal.value(quarro::key::TexturePath).toString().isEmpty()) continue;
        const QString& file = files[i % files.size()];
        signal[quarro::key::TexturePath] = file;
        if (signal.contains(quarro::key::TextureUrl))
            signal[quarro::key::TextureUrl] = QUrl::fromLocalFile(file).toString();
        list[i] = signal;
    }
    return list;
}

// The frame with the signals of its page of tracks naming the files.
QVariantMap withPageTextureFiles(QVariantMap frame, const QStringList& files) {
    QVariantList tracks = frame.value(quarro::key::Tracks).toList();
    for (QVariant& track : tracks) {
        QVariantMap fields = track.toMap();
        fields[quarro::key::Signals] =
            withTextureFiles(fields.value(quarro::key::Signals).toList(), files);
        track = fields;
    }
    frame[quarro::key::Tracks] = tracks;
    return frame;
}

// The frame with its map's signals naming the files too.
QVariantMap withMapTextureFiles(QVariantMap frame, const QStringList& files) {
    frame[quarro::key::MapSignals] =
        withTextureFiles(frame.value(quarro::key::MapSignals).toList(), files);
    return frame;
}

// Both frames of the world with `name` applied to each.
template <typename Name>
large_world::Frames named(const large_world::Frames& frames, const QStringList& files, Name name) {
    return {name(frames.first, files), name(frames.second, files)};
}

// The map item of the window's panel, found among the visual children.
quarro::MapItem* findMap(QQuickItem* item) {
    if (auto* map = qobject_cast<quarro::MapItem*>(item)) return map;
    for (QQuickItem* child : item->childItems()) {
        if (quarro::MapItem* map = findMap(child)) return map;
    }
    return nullptr;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Window {
    Window() {
        engine.setInitialProperties({{"backend", QVariant::fromValue(&backend)},
                                     {"updater", QVariant::fromValue(&updater)}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/QuarroOrvel/Main.qml")));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        if (window == nullptr) return;
        window->setProperty("panelMode", false);
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) window = nullptr;
    }

    // Hands a controller frames as its reader would now: made for the current view revision.
    struct Feeder {
        void operator()(QVariantMap frame) const {
            quarro::ReaderThread& reader = quarro::BackendProbe(backend).reader();
            std::uint64_t revision = 0;
            {
                const std::lock_guard lock(reader.viewLock);
                revision = reader.view.viewRevision;
            }
            frame[quarro::key::ViewRevision] = QVariant::fromValue<quint64>(revision);
            Q_EMIT reader.received(reader.request.load(), frame);
        }

        quarro::Backend& backend;
    };

    void take(const QVariantMap& frame) { Feeder{backend}(frame); }

    quarro::MapItem* map() const { return findMap(window->contentItem()); }

    // Until the window has drawn what changed.
    void drawn() const { benchmark::DoNotOptimize(QQuickTest::qWaitForPolish(window)); }

    quarro::Backend backend;
    // No update feed beside it: the updater never goes on the network.
    const QTemporaryDir applicationDir;
    quarro::Updater updater{applicationDir.path(),
                            quarro::Updater::Schedule{updaterWaitMs, updaterWaitMs}};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

Window* window = nullptr;
const large_world::Frames* frames = nullptr;
// The same frames with a picture file for every signal.
const large_world::Frames* textured = nullptr;

void BM_TakeFrame(benchmark::State& state) {
    int turn = 0;
    for (auto _ : state) {
        const QVariantMap& frame = ++turn % 2 ? frames->first : frames->second;
        const double start = threadCpuMs();
        window->take(frame);
        if (state.range(0) != 0) window->drawn();
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
}
// Argument: 0 the controller and the bindings only, 1 until the window has drawn the frame.
BENCHMARK(BM_TakeFrame)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same with the map panel shown instead of the list: the map item takes every frame and
// has its picture drawn on a worker thread (the list mode above leaves the hidden map alone).
// Second argument: 1 when every signal shows a picture of its state, 0 for plain symbols.
void BM_TakeFrameOnMap(benchmark::State& state) {
    window->window->setProperty("panelMode", true);
    const large_world::Frames* plain = frames;
    if (state.range(1) != 0) frames = textured;
    BM_TakeFrame(state);
    frames = plain;
    window->window->setProperty("panelMode", false);
    window->drawn();
}
BENCHMARK(BM_TakeFrameOnMap)
    ->ArgNames({"drawn", "textured"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One pan or zoom step on the shown map until the window has drawn it: the picture already
// drawn, moved or scaled to the new view, while the new one is drawn on a worker thread.
// Arguments: 0 a pan step, 1 a zoom step; then the frames, textured or not.
void BM_ViewStepOnMap(benchmark::State& state) {
    window->window->setProperty("panelMode", true);
    window->take(state.range(1) != 0 ? textured->first : frames->first);
    window->drawn();
    quarro::MapItem* map = window->map();
    int turn = 0;
    for (auto _ : state) {
        const double sign = ++turn % 2 ? 1 : -1;
        const double start = threadCpuMs();
        if (state.range(0) == 0)
            map->moveView(40 * sign, 0);
        else
            map->zoomAt(sign > 0 ? quarro::wheelZoomStep : 1 / quarro::wheelZoomStep,
                        map->width() / 2, map->height() / 2);
        window->drawn();
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
    window->window->setProperty("panelMode", false);
    window->drawn();
}
BENCHMARK(BM_ViewStepOnMap)
    ->ArgNames({"zoom", "textured"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SelectTrain(benchmark::State& state) {
    const QVariantList trains = frames->first.value(quarro::key::Trains).toList();
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->take(frames->first);
        window->drawn();
        const QString train =
            trains.value(++turn % 2 ? 1 : 3).toMap().value(quarro::key::Id).toString();
        state.ResumeTiming();
        const double start = threadCpuMs();
        QMetaObject::invokeMethod(&window->backend, "selectTrain", Q_ARG(QString, train));
        if (state.range(0) != 0) window->drawn();
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
}
BENCHMARK(BM_SelectTrain)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The stale handler runs from the controller's timer 1.5 s after the last live frame; the GUI
// thread's time over that wait is the handler's, its bindings' and the drawing's.
void BM_StaleHandler(benchmark::State& state) {
    for (auto _ : state) {
        window->take(frames->first);
        window->drawn();
        QTest::qWait(settleMs);
        const double start = threadCpuMs();
        QTest::qWait(staleAfterMs);
        window->drawn();
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
}
BENCHMARK(BM_StaleHandler)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same wait with the window's own backend disconnected from the window: the controller's
// staleness edits alone, the share of the handler that the window cannot change.
void BM_ControllerStaleHandler(benchmark::State& state) {
    quarro::Backend backend;
    Window::Feeder feed{backend};
    for (auto _ : state) {
        feed(frames->first);
        QTest::qWait(settleMs);
        const double start = threadCpuMs();
        QTest::qWait(staleAfterMs);
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
}
BENCHMARK(BM_ControllerStaleHandler)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The controller alone, with nothing bound to it: its own share of the three operations.
void BM_ControllerTakesFrame(benchmark::State& state) {
    quarro::Backend backend;
    const Window::Feeder feed{backend};
    int turn = 0;
    for (auto _ : state) feed(++turn % 2 ? frames->first : frames->second);
}
BENCHMARK(BM_ControllerTakesFrame)->Unit(benchmark::kMillisecond);

void BM_ControllerSelectsTrain(benchmark::State& state) {
    quarro::Backend backend;
    const Window::Feeder feed{backend};
    const QString train = frames->first.value(quarro::key::Trains)
                              .toList()
                              .value(1)
                              .toMap()
                              .value(quarro::key::Id)
                              .toString();
    for (auto _ : state) {
        state.PauseTiming();
        feed(frames->first);
        state.ResumeTiming();
        backend.selectTrain(train);
    }
}
BENCHMARK(BM_ControllerSelectsTrain)->Unit(benchmark::kMillisecond);

// What the stale handler does to the published map when no staleness edit came before it
// (the controller takes over the edited signals of its previous edit where they are unchanged).
void BM_ControllerStaleEdits(benchmark::State& state) {
    for (auto _ : state) {
        QVariantMap published = frames->first;
        quarro::resetPath(published, true);
        quarro::resetUsage(published, true);
        quarro::markSignalsStale(published);
        benchmark::DoNotOptimize(published);
    }
}
BENCHMARK(BM_ControllerStaleEdits)->Unit(benchmark::kMillisecond);

// What every read of the controller's `data` from QML costs: the map made a script value.
void BM_FrameToScript(benchmark::State& state) {
    QJSEngine engine;
    for (auto _ : state) benchmark::DoNotOptimize(engine.toScriptValue(frames->first));
}
BENCHMARK(BM_FrameToScript)->Unit(benchmark::kMillisecond);

// What handing that script value to a map property of C++ costs (the panel's map).
void BM_ScriptToFrame(benchmark::State& state) {
    QJSEngine engine;
    const QJSValue value = engine.toScriptValue(frames->first);
    for (auto _ : state) benchmark::DoNotOptimize(engine.fromScriptValue<QVariantMap>(value));
}
BENCHMARK(BM_ScriptToFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of its own keeps Qt from warning about a missing one.
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    const QStringList textureFiles = gameTextureFiles();
    if (textureFiles.isEmpty()) {
        qCritical("window_bench: no texture files under %s", BRANNOCK_ROOT);
        return 1;
    }
    // The converted frames name a texture file that no folder holds.
    const large_world::Frames large =
        named(large_world::frames(), textureFiles, withPageTextureFiles);
    const large_world::Frames withPictures = named(large, textureFiles, withMapTextureFiles);
    Window largeWindow;
    if (largeWindow.window == nullptr) return 1;
    frames = &large;
    textured = &withPictures;
    window = &largeWindow;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
