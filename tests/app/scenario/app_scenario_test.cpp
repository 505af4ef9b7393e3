// The whole application in one process against the simulated game, used as a person would
// while the game runs and ends: the window's controller, reader thread, map and window (its
// scene graph rendering on a thread of its own when QSG_RENDER_LOOP says so), with the window
// resized, the map dragged, zoomed and clicked, the lists and choices clicked, views and trains
// chosen and the game connected again, while the game moves its tables elsewhere; then the game
// killed, started again and found, and killed once more. The GUI thread handles events all the
// while, as it does for a person at work, so frames mostly arrive while it is busy. It is the
// race checker's run of the application's hand-overs between threads (scripts/test-tsan).
//
// The input comes from a fixed seed, so every run asks the same things in the same order; what
// is checked does not depend on when frames come: the controller catches up with the last
// request, the map shows the network after all the resizes, the end of a game is shown, the new
// game is found by itself.

#include "mapview/map_item.h"
#include "pipeline/backend.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/sdk_binding.h"
#include "updater/updater.h"

#include "sim_process.h"
#include "simulator_build.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using brannock::testing::SimProcess;

// The game moves a table or its root object elsewhere this often.
constexpr int rebuildSeconds = 2;
// Input steps per stretch of live data, one every stepMs at the least; every fifth step resizes
// the window.
constexpr int liveSteps = 80;
constexpr int stepsWithoutGame = 20;
constexpr int stepMs = 100;
constexpr int resizeEvery = 5;
// Each kind of move (three in turn) happens during a stretch of live data.
static_assert(liveSteps * stepMs >= 3 * rebuildSeconds * 1000);
// Far beyond the reader's one-second retry and a capture under a race checker; only a hang
// reaches it.
constexpr int generousWaitMs = 60000;
// A medium world: a network large enough that the map's pictures take the pool a while.
const char* const mediumWorld =
    "seed=5,tracks=4000,signals=1000,stations=60,trains=120,path=30,reservations=800,"
    "occupations=800";
const std::vector<std::string> gameArguments{
    "--world",        mediumWorld, "--tick-ms",         "50",
    "--swap-seconds", "1",         "--rebuild-seconds", std::to_string(rebuildSeconds)};
// A channel above this is a mark of the map; its background is darker.
constexpr int darkChannel = 0x20;

std::unique_ptr<SimProcess> startGame() {
    auto game = std::make_unique<SimProcess>(gameArguments);
    game->awaitReady();
    return game;
}

QString connectedText(const SimProcess& game) {
    return QStringLiteral("Connecté · PID ") + QString::number(game.id());
}

QQuickItem* findItem(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted) {
    if (wanted(item)) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, wanted)) return found;
    }
    return nullptr;
}

// A QML type's class name starts with the type's name.
QQuickItem* findQmlType(QQuickWindow* window, const char* type) {
    return findItem(window->contentItem(), [type](QQuickItem* item) {
        return QByteArray(item->metaObject()->className()).startsWith(type);
    });
}

QRectF windowRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Whether the map's area of the window shows more than its background.
bool mapShowsMarks(QQuickWindow* window, const QQuickItem* map) {
    const QImage grab = window->grabWindow();
    const QRect area = windowRect(map).toRect().intersected(grab.rect());
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb pixel = grab.pixel(x, y);
            if (qRed(pixel) > darkChannel || qGreen(pixel) > darkChannel ||
                qBlue(pixel) > darkChannel)
                return true;
        }
    }
    return false;
}

// What the controller publishes, seen from the GUI thread. Only figures are kept: holding the
// maps would keep every frame alive and change whose thread lets go of each.
class Published : public QObject {
public:
    explicit Published(quarro::Backend& backend) : backend(backend) {
        connect(&backend, &quarro::Backend::changed, this, [this] {
            const QVariantMap map = data();
            latestRevision =
                std::max(latestRevision, map.value(quarro::key::ViewRevision).toULongLong());
            liveMaps += map.value(quarro::key::Live).toBool() ? 1 : 0;
            const QString status = map.value(quarro::key::Status).toString();
            if (!statuses.contains(status)) statuses.append(status);
        });
    }

    QVariantMap data() const { return backend.data(); }

    // The latest view revision of a frame published so far.
    quint64 latestRevision = 0;
    int liveMaps = 0;
    // Every status text, once.
    QStringList statuses;

private:
    quarro::Backend& backend;
};

// Keeps the GUI thread handling events for ms, as it is while a person uses the window: a frame
// the reader hands over then mostly arrives while the thread is at work, not asleep.
void busyFor(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Input drawn from a fixed seed: mouse and wheel events sent to the window as its platform
// would, and the requests the window's controls make of the controller (a view, a train, a new
// connection), made of it directly.
class Person {
public:
    Person(QQuickWindow* window, quarro::Backend& backend) : window(window), backend(backend) {}

    void step(int turn) {
        if (turn % resizeEvery == 0) {
            resize();
        } else {
            (this->*pickAction())();
        }
        busyFor(stepMs);
    }

private:
    void resize() {
        const std::array<QSize, 4> sizes{QSize(1600, 1000), window->minimumSize(), QSize(1280, 800),
                                         QSize(1920, 1080)};
        window->resize(sizes[draw(static_cast<int>(sizes.size()) - 1)]);
    }

    using Action = void (Person::*)();

    // An action drawn with its weight.
    Action pickAction() {
        struct Weighted {
            int weight;
            Action action;
        };
        static constexpr std::array<Weighted, 8> actions{{{5, &Person::dragMap},
                                                          {3, &Person::wheelOnMap},
                                                          {4, &Person::clickInTrainColumn},
                                                          {4, &Person::clickInSynopticColumn},
                                                          {3, &Person::chooseView},
                                                          {3, &Person::chooseTrain},
                                                          {2, &Person::showMap},
                                                          {1, &Person::connectAgain}}};
        int total = 0;
        for (const Weighted& entry : actions) total += entry.weight;
        int drawn = draw(total - 1);
        for (const Weighted& entry : actions) {
            if (drawn < entry.weight) return entry.action;
            drawn -= entry.weight;
        }
        return actions.back().action;
    }

    // 0 to most, both included.
    int draw(int most) { return std::uniform_int_distribution<int>(0, most)(random); }

    QPoint pointIn(const QRectF& area) {
        const double x =
            std::uniform_real_distribution<double>(area.left() + 1, area.right() - 1)(random);
        const double y =
            std::uniform_real_distribution<double>(area.top() + 1, area.bottom() - 1)(random);
        return QPointF(x, y).toPoint();
    }

    QQuickItem* map() const {
        return findItem(window->contentItem(), [](QQuickItem* item) {
            return qobject_cast<quarro::MapItem*>(item) != nullptr && item->isVisible();
        });
    }

    void dragMap() {
        QQuickItem* shown = map();
        if (shown == nullptr) return;
        const QRectF area = windowRect(shown);
        const QPoint at = pointIn(area);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        const QPoint to = pointIn(area);
        for (int part = 1; part <= 4; ++part) QTest::mouseMove(window, at + (to - at) * part / 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }

    void wheelOnMap() {
        QQuickItem* shown = map();
        if (shown == nullptr) return;
        const QPoint at = pointIn(windowRect(shown));
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, draw(1) ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    }

    void clickIn(const char* type) {
        if (QQuickItem* column = findQmlType(window, type))
            QTest::mouseClick(window, Qt::LeftButton, {}, pointIn(windowRect(column)));
    }

    void clickInTrainColumn() { clickIn("TrainColumn"); }
    void clickInSynopticColumn() { clickIn("SynopticColumn"); }
    // The list mode hides the map; a click in the synoptic column may have chosen it.
    void showMap() { window->setProperty("panelMode", true); }
    void connectAgain() { backend.connectGame(QString()); }

    // The id of an entry of the published list under key, or "" (none) one time in four.
    QString idFrom(const QString& key) {
        const QVariantList entries = backend.data().value(key).toList();
        const int pick = draw(static_cast<int>(entries.size() + entries.size() / 3));
        return pick < entries.size() ? entries[pick].toMap().value(quarro::key::Id).toString()
                                     : QString();
    }

    void chooseView() {
        const int scope = draw(3);
        const QString station = idFrom(quarro::key::Stations);
        const QString track = idFrom(quarro::key::Tracks);
        backend.setView(scope, station, track, draw(2));
    }

    void chooseTrain() { backend.selectTrain(idFrom(quarro::key::Trains)); }

    QQuickWindow* window;
    quarro::Backend& backend;
    std::mt19937 random{20240611};
};

}  // namespace

class ApplicationScenarioTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theWindowFollowsTheGameThroughItsEndsAndRestarts();

private:
    void waitForLive(Published& published, const SimProcess& game);
    void waitForTheEnd(Published& published);
    void catchUpWithTheLastRequest(quarro::Backend& backend, Published& published,
                                   QQuickWindow* window);
};

void ApplicationScenarioTest::initTestCase() {
    qputenv("HALVORNE_SUPPORTED_BUILD", quarro::testing::supportedBuildOfSimulator().toLatin1());
    QString error;
    QVERIFY2(quarro::loadSdk(error), qPrintable(error));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void ApplicationScenarioTest::waitForLive(Published& published, const SimProcess& game) {
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return published.data().value(quarro::key::Live).toBool() &&
                            published.data().value(quarro::key::Status) == connectedText(game);
                 },
                 generousWaitMs),
             qPrintable(published.statuses.join('\n')));
}

void ApplicationScenarioTest::waitForTheEnd(Published& published) {
    QVERIFY2(QTest::qWaitFor([&] { return !published.data().value(quarro::key::Live).toBool(); },
                             generousWaitMs),
             qPrintable(published.statuses.join('\n')));
}

// Whether a live frame made for the view asked for now is published, when the frames published
// so far were made for view revisions up to `before`: the controller drops frames made for
// earlier requests.
bool frameForTheLatestRequest(const Published& published, quint64 before) {
    return QTest::qWaitFor(
        [&] {
            const QVariantMap data = published.data();
            return data.value(quarro::key::Live).toBool() &&
                   data.value(quarro::key::ViewRevision).toULongLong() > before;
        },
        generousWaitMs);
}

// After all the input, the whole network's view and then a train asked for: a frame made for
// each is published, and the map, with the whole network in view, shows it.
void ApplicationScenarioTest::catchUpWithTheLastRequest(quarro::Backend& backend,
                                                        Published& published,
                                                        QQuickWindow* window) {
    window->setProperty("panelMode", true);
    quint64 before = published.latestRevision;
    backend.setView(0, QString(), QString(), 0);
    QVERIFY2(frameForTheLatestRequest(published, before),
             qPrintable(published.statuses.join('\n')));
    const QVariantList trains = published.data().value(quarro::key::Trains).toList();
    QVERIFY(!trains.isEmpty());
    const QString train = trains.first().toMap().value(quarro::key::Id).toString();
    before = published.latestRevision;
    backend.selectTrain(train);
    QVERIFY2(frameForTheLatestRequest(published, before),
             qPrintable(published.statuses.join('\n')));
    QCOMPARE(published.data().value(quarro::key::SelectedTrainId).toString(), train);

    auto* map =
        qobject_cast<quarro::MapItem*>(findItem(window->contentItem(), [](QQuickItem* item) {
            return qobject_cast<quarro::MapItem*>(item) != nullptr;
        }));
    QVERIFY(map != nullptr);
    map->fit();
    QVERIFY(QTest::qWaitFor([&] { return mapShowsMarks(window, map); }, generousWaitMs));
}

void ApplicationScenarioTest::theWindowFollowsTheGameThroughItsEndsAndRestarts() {
    quarro::Backend backend;
    Published published(backend);
    // No update feed beside it: the updater never goes on the network.
    const QTemporaryDir applicationDir;
    quarro::Updater updater(applicationDir.path(), quarro::Updater::Schedule{3600000, 3600000});
    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        {{"backend", QVariant::fromValue(&backend)}, {"updater", QVariant::fromValue(&updater)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/QuarroOrvel/Main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Person person(window, backend);
    int turn = 0;
    const auto use = [&](int steps) {
        for (int last = turn + steps; turn < last; ++turn) person.step(turn);
    };

    backend.connectGame(QString());
    // Two games in turn, each found by itself, used, and killed while the window is used.
    for (int round = 0; round < 2; ++round) {
        const std::unique_ptr<SimProcess> game = startGame();
        waitForLive(published, *game);
        if (QTest::currentTestFailed()) return;
        use(liveSteps);
        catchUpWithTheLastRequest(backend, published, window);
        if (QTest::currentTestFailed()) return;
        game->kill();
        use(stepsWithoutGame);
        waitForTheEnd(published);
        if (QTest::currentTestFailed()) return;
    }
    qInfo("%d live maps published, %d input steps", published.liveMaps, turn);
}

QTEST_MAIN(ApplicationScenarioTest)
#include "app_scenario_test.moc"
