// The main window against prepared data maps: texts, counters, enabled states and the
// calls it makes into the backend and the updater.

#include "mapview/map_style.h"
#include "mapview/signal_size.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/sdk_version.h"
#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QColor>
#include <QFont>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

namespace {

QVariantMap withoutKeys(QVariantMap map, const QStringList& keys) {
    for (const QString& key : keys) map.remove(key);
    return map;
}

QVariantMap paged(int page, int pages, int filtered) {
    QVariantMap map = maps::network();
    map[quarro::key::Page] = page;
    map[quarro::key::Pages] = pages;
    map[quarro::key::FilteredCount] = filtered;
    return map;
}

QColor colourOf(QQuickItem* item) {
    return item ? item->property("color").value<QColor>() : QColor();
}

// The card a text of the train list or of the board sits on.
QQuickItem* cardOf(QQuickItem* item, double height) {
    while (item && item->height() != height) item = item->parentItem();
    return item;
}

void switchToList(WindowFixture& ui) { ui.click(ui.withText("Liste")); }

// Thirty trains, each on a track of its own, at a speed and a fraction that change from frame to
// frame as the simulator moves them; the first `gone` trains have left.
QVariantMap movingNetwork(int frame, int gone = 0) {
    QVariantList trainList;
    QVariantList trackList;
    for (int i = 1 + gone; i <= 30; ++i) {
        const QString track = QStringLiteral("000100000%1").arg(i, 7, 10, QChar('0'));
        QVariantMap train = maps::train(QStringLiteral("000500000%1").arg(i, 7, 10, QChar('0')),
                                        QStringLiteral("Train %1").arg(i), track, 10 + frame);
        train[quarro::key::Fraction] = 0.1 * frame;
        trainList << train;
        trackList << maps::track(track, QStringLiteral("Gare %1").arg(i), {}, {train});
    }
    QVariantMap map = maps::live(trainList, trackList);
    map[quarro::key::SelectedTrainId] = QStringLiteral("000500000%1").arg(22, 7, 10, QChar('0'));
    return map;
}

// Where an item stands in a list's visible area.
qreal topIn(QQuickItem* list, QQuickItem* item) {
    return item ? item->mapToItem(list, QPointF()).y() : -1;
}

}  // namespace

class WindowTest : public WindowSuite {
    Q_OBJECT

private slots:
    void headerCountersAndStatus_data();
    void headerCountersAndStatus();
    void emptyListsExplainWhy_data();
    void emptyListsExplainWhy();
    void trainCardsShowNameSpeedAndPosition();
    void trainFilterNarrowsTheListAndEffacerResetsIt();
    void stationChoiceSendsAViewRequestAndSurvivesNewMaps();
    void trainCardClickSendsSelectionThenViewRequests();
    void unpositionedTrainCardOnlySelects();
    void leavingTheLiveStateClearsTheSelections();
    void pagingButtons_data();
    void pagingButtons();
    void selectedSignalLineFollowsTheListedTracks();
    void signalShowsItsTextureOrTheDrawnSymbol();
    void connectionControlsCallTheBackend();
    void refusesAnObjectOfAnotherTypeInPlaceOfTheBackendOrTheUpdater_data();
    void refusesAnObjectOfAnotherTypeInPlaceOfTheBackendOrTheUpdater();
    void disconnectingLeavesNoConnectedLook();
    void updateButtonFollowsTheUpdater();
    void modeButtonAndSliderStayInTheWindow();
    void newMapsKeepEachListWhereTheUserScrolledIt_data();
    void newMapsKeepEachListWhereTheUserScrolledIt();
    void filterChangesTakeTheTrainListBackToItsFirstTrain();
    void valuesSharedWithTheProgramComeFromIt();
};

void WindowTest::headerCountersAndStatus_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QStringList>("counters");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("statusColour");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("pageLabel");

    QTest::newRow("live network") << maps::network() << QStringList{"3", "40", "2", "3 / 1"}
                                  << "●  EN DIRECT"
                                  << "Connecté · PID 4242" << QColor("#7bdbae") << "12:34:56.789"
                                  << "1 / 1 · 2 voies";
    QTest::newRow("status map without counts or page keys")
        << withoutKeys(maps::status(""), {"trainCount", "trackCount", "stationCount", "signalCount",
                                          "baliseCount", "updated", "status"})
        << QStringList{"0", "0", "0", "0 / 0"} << "●  EN ATTENTE"
        << "Déconnecté" << QColor("#efbe72") << "--:--:--"
        << "1 / 1 · 0 voies";
    QTest::newRow("status map with a failure text")
        << maps::status("CaptureSnapshot: Read failed") << QStringList{"0", "0", "0", "0 / 0"}
        << "●  EN ATTENTE"
        << "CaptureSnapshot: Read failed" << QColor("#efbe72") << "--:--:--"
        << "1 / 1 · 0 voies";
}

void WindowTest::headerCountersAndStatus() {
    QFETCH(QVariantMap, map);
    QFETCH(QStringList, counters);
    QFETCH(QString, badge);
    QFETCH(QString, status);
    QFETCH(QColor, statusColour);
    QFETCH(QString, clock);
    QFETCH(QString, pageLabel);

    WindowFixture ui(map);
    QVERIFY(ui.window());
    QCOMPARE(ui.window()->title(), "Quarro Orvel v" + QCoreApplication::applicationVersion() +
                                       " — observation du réseau");
    QVERIFY(ui.withText("QUARRO / Orvel v" + QCoreApplication::applicationVersion()));
    const QStringList captions{"CIRCULATIONS", "SEGMENTS DE VOIE", "GARES", "SIGNAUX / BALISES"};
    for (qsizetype i = 0; i < captions.size(); ++i)
        QCOMPARE(ui.textAfter(captions[i]), counters[i]);
    QVERIFY(ui.withText(badge));
    QVERIFY(ui.withText(status));
    QCOMPARE(colourOf(ui.withText(status)), statusColour);
    QVERIFY(ui.withText("HalvorneSDK 0.7 · observation expérimentale · " + clock));

    switchToList(ui);
    QVERIFY(ui.withText(pageLabel));
}

void WindowTest::emptyListsExplainWhy_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("trainText");
    QTest::addColumn<QString>("boardText");

    QTest::newRow("status map") << maps::status("Connexion…") << "En attente des trains"
                                << "En attente de données du jeu";
    QTest::newRow("empty live map") << maps::live({}, {}) << "Aucun train pour ces filtres"
                                    << "Aucune voie pour ce filtre";
}

void WindowTest::emptyListsExplainWhy() {
    QFETCH(QVariantMap, map);
    QFETCH(QString, trainText);
    QFETCH(QString, boardText);

    WindowFixture ui(map);
    QVERIFY(ui.withText(trainText));
    QVERIFY(!ui.withText(boardText));
    switchToList(ui);
    QVERIFY(ui.withText(boardText));
}

void WindowTest::trainCardsShowNameSpeedAndPosition() {
    WindowFixture ui(maps::network());
    QCOMPARE(ui.named("trainList")->property("count").toInt(), 3);

    const struct {
        const char* title;
        const char* speed;
        const char* position;
        const char* colour;
    } cards[] = {
        {"Express 12", "72.5 km/h", "Voie …00020000", "#233a43"},
        {"0005000000020000", "0.0 km/h", "Voie …00030000", "#1a2733"},
        {"Navette dépôt", "Vitesse non mesurée", "Non localisé dans les états validés", "#1a2733"},
    };
    for (const auto& card : cards) {
        const QString title = QString::fromUtf8(card.title);
        QQuickItem* titleLabel = ui.withText(title);
        QVERIFY2(titleLabel, card.title);
        QCOMPARE(ui.textAfter(title), QString::fromUtf8(card.speed));
        QCOMPARE(ui.textAfter(QString::fromUtf8(card.speed)), QString::fromUtf8(card.position));
        QCOMPARE(colourOf(cardOf(titleLabel, 92)), QColor(card.colour));
    }
}

void WindowTest::trainFilterNarrowsTheListAndEffacerResetsIt() {
    WindowFixture ui(maps::network());
    QQuickItem* effacer = ui.withText("Effacer");
    QVERIFY(ui.withText("3 / 3 trains"));
    QVERIFY(!effacer->isEnabled());

    ui.named("trainSearch")->setProperty("text", "  NAVETTE ");
    ui.settle();
    QVERIFY(ui.withText("1 / 3 trains"));
    QCOMPARE(ui.named("trainList")->property("count").toInt(), 1);
    QVERIFY(effacer->isEnabled());

    ui.named("trainSearch")->setProperty("text", "zzz");
    ui.settle();
    QVERIFY(ui.withText("Aucun train pour ces filtres"));

    ui.click(effacer);
    QVERIFY(ui.withText("3 / 3 trains"));
    QCOMPARE(ui.named("trainSearch")->property("text").toString(), QString());
    QVERIFY(!effacer->isEnabled());

    // The filter combo boxes alone also enable "Effacer", which puts them back to their first
    // entry.
    ui.named("locationFilter")->forceActiveFocus();
    QTest::keyClick(ui.window(), Qt::Key_Down);
    ui.settle();
    QCOMPARE(ui.named("locationFilter")->property("currentIndex").toInt(), 1);
    QVERIFY(ui.withText("2 / 3 trains"));
    QVERIFY(effacer->isEnabled());
    ui.named("motionFilter")->setProperty("currentIndex", 3);
    ui.settle();
    QVERIFY(ui.withText("0 / 3 trains"));
    ui.click(effacer);
    QCOMPARE(ui.named("locationFilter")->property("currentIndex").toInt(), 0);
    QCOMPARE(ui.named("motionFilter")->property("currentIndex").toInt(), 0);
    QVERIFY(ui.withText("3 / 3 trains"));
    QVERIFY(ui.backend.log.calls().isEmpty() ||
            !ui.backend.log.calls().last().startsWith("select"));
}

void WindowTest::stationChoiceSendsAViewRequestAndSurvivesNewMaps() {
    WindowFixture ui(maps::network());
    switchToList(ui);
    ui.backend.log.take();

    QQuickItem* stationBox = ui.named("station");
    QVERIFY(stationBox);
    QCOMPARE(stationBox->property("displayText").toString(), QStringLiteral("Toutes les gares"));
    QVERIFY(ui.withText("Toutes les gares"));
    stationBox->forceActiveFocus();
    QTest::keyClick(ui.window(), Qt::Key_Down);
    ui.settle();
    QCOMPARE(ui.backend.log.take(), QStringList{"setView(0,0002000000010000,,0)"});

    ui.publish(maps::network());
    QCOMPARE(stationBox->property("displayText").toString(), QStringLiteral("Port Ardel"));
    QVERIFY(ui.backend.log.take().isEmpty());

    // Typing a station's first letter chooses it.
    QTest::keyClick(ui.window(), Qt::Key_V);
    ui.settle();
    QCOMPARE(stationBox->property("displayText").toString(), QStringLiteral("Vell"));
    QCOMPARE(ui.backend.log.take(), QStringList{"setView(0,0002000000020000,,0)"});
}

void WindowTest::trainCardClickSendsSelectionThenViewRequests() {
    WindowFixture ui(maps::network());
    switchToList(ui);
    QQuickItem* stationBox = ui.named("station");
    stationBox->forceActiveFocus();
    QTest::keyClick(ui.window(), Qt::Key_Down);
    ui.settle();
    ui.backend.log.take();

    ui.click(ui.withText("Express 12"));
    QCOMPARE(ui.backend.log.take(),
             (QStringList{"selectTrain(0005000000010000)",
                          "setView(0,0002000000010000,0001000000020000,0)",
                          "setView(0,,0001000000020000,0)", "setView(3,,0001000000020000,0)"}));
    QCOMPARE(stationBox->property("displayText").toString(), QStringLiteral("Toutes les gares"));
    QVERIFY(ui.withText("Sélection"));

    // The selected track is framed on the board.
    QCOMPARE(colourOf(cardOf(ui.withText("VOIE 0001000000020000"), 188)), QColor("#14212c"));
    QCOMPARE(cardOf(ui.withText("VOIE 0001000000020000"), 188)
                 ->property("border")
                 .value<QObject*>()
                 ->property("color")
                 .value<QColor>(),
             QColor("#4c9296"));
    // Its heading: the track's id, its station and its speed limit.
    QCOMPARE(ui.textAfter("VOIE 0001000000020000"), QStringLiteral("Port Ardel"));
    QCOMPARE(ui.textAfter("Port Ardel"), QStringLiteral("80 km/h"));

    // Clicking the same card again changes no view value, so only the selection goes out.
    ui.click(ui.withText("Express 12"));
    QCOMPARE(ui.backend.log.take(), QStringList{"selectTrain(0005000000010000)"});
}

void WindowTest::unpositionedTrainCardOnlySelects() {
    const struct {
        const char* name;
        bool positionedFirst;
        QStringList expected;
    } cases[] = {
        {"nothing selected before", false, {"selectTrain(0005000000030000)"}},
        // The track of the positioned train is cleared; the scope it set stays.
        {"after a positioned train", true, {"selectTrain(0005000000030000)", "setView(3,,,0)"}},
    };
    for (const auto& c : cases) {
        WindowFixture ui(maps::network());
        if (c.positionedFirst) ui.click(ui.withText("Express 12"));
        QMetaObject::invokeMethod(ui.named("trainList"), "positionViewAtEnd");
        ui.settle();
        ui.backend.log.take();
        ui.click(ui.withText("Navette dépôt"));
        QVERIFY2(ui.backend.log.take() == c.expected, c.name);
    }
}

void WindowTest::leavingTheLiveStateClearsTheSelections() {
    WindowFixture ui(maps::network());
    ui.click(ui.withText("Express 12"));
    switchToList(ui);
    ui.click(ui.withText("État natif 2"));
    QVERIFY(ui.textStartingWith("Chemin · 0008000000010000"));

    // A new live map keeps both selections.
    ui.backend.log.take();
    ui.publish(maps::network());
    QVERIFY(ui.backend.log.take().isEmpty());
    QVERIFY(ui.textStartingWith("Chemin · 0008000000010000"));

    ui.publish(maps::status("Connexion…"));
    QCOMPARE(ui.backend.log.take(), QStringList{"setView(3,,,0)"});
    QVERIFY(ui.withText("Voies et positions observées · états natifs des signaux dans la liste"));
    QVERIFY(ui.withText("●  EN ATTENTE"));
    QCOMPARE(colourOf(ui.withText("Connexion…")), QColor("#efbe72"));

    // Already cleared: another status map sends nothing.
    ui.publish(maps::status("Déconnecté"));
    QVERIFY(ui.backend.log.take().isEmpty());
}

void WindowTest::pagingButtons_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("previousEnabled");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("first of three") << paged(0, 3, 1200) << "1 / 3 · 1200 voies" << false << true;
    QTest::newRow("middle") << paged(1, 3, 1200) << "2 / 3 · 1200 voies" << true << true;
    QTest::newRow("last") << paged(2, 3, 1200) << "3 / 3 · 1200 voies" << true << false;
    QTest::newRow("single page") << paged(0, 1, 2) << "1 / 1 · 2 voies" << false << false;
}

void WindowTest::pagingButtons() {
    QFETCH(QVariantMap, map);
    QFETCH(QString, label);
    QFETCH(bool, previousEnabled);
    QFETCH(bool, nextEnabled);

    WindowFixture ui(map);
    QVERIFY(!ui.withText("‹"));
    QVERIFY(!ui.withText("›"));
    switchToList(ui);
    QVERIFY(ui.withText(label));
    QQuickItem* previous = ui.withText("‹");
    QQuickItem* next = ui.withText("›");
    QCOMPARE(previous->isEnabled(), previousEnabled);
    QCOMPARE(next->isEnabled(), nextEnabled);

    const int page = map.value(quarro::key::Page).toInt();
    ui.backend.log.take();
    ui.click(previous);
    ui.click(next);
    QStringList expected;
    if (previousEnabled) expected << QStringLiteral("setView(0,,,%1)").arg(page - 1);
    if (nextEnabled) expected << QStringLiteral("setView(0,,,%1)").arg(page + 1);
    QCOMPARE(ui.backend.log.take(), expected);
}

void WindowTest::selectedSignalLineFollowsTheListedTracks() {
    WindowFixture ui(maps::network());
    switchToList(ui);
    QVERIFY(ui.withText("Voies et positions observées · états natifs des signaux dans la liste"));

    ui.click(ui.withText("État natif 2"));
    QVERIFY(ui.withText("Chemin · 0008000000010000 · État natif 2 · feu:2"));

    // A page without that signal.
    QVariantMap other = maps::network();
    other[quarro::key::Tracks] = QVariantList{other[quarro::key::Tracks].toList().at(1)};
    ui.publish(other);
    QVERIFY(ui.withText("Signal hors de la vue courante"));
}

void WindowTest::signalShowsItsTextureOrTheDrawnSymbol() {
    QTemporaryDir dir;
    QImage texture(32, 64, QImage::Format_ARGB32);
    texture.fill(Qt::green);
    const QString good = dir.filePath("good.png");
    QVERIFY(texture.save(good));
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    const struct {
        const char* name;
        QString url;
        bool drawn;
        // The picture element's report of a file it cannot decode.
        const char* warning;
    } cases[] = {
        {"no texture", QString(), true, nullptr},
        {"unreadable file", QUrl::fromLocalFile(broken).toString(), true,
         "Error decoding: .*broken\\.png"},
        {"readable file", QUrl::fromLocalFile(good).toString(), false, nullptr},
    };
    for (const auto& c : cases) {
        QVariantMap map =
            maps::live({}, {maps::track("0001000000020000", "Port Ardel",
                                        {maps::signal("0008000000010000", "Chemin", 0.5, c.url)})});
        std::optional<qml_messages::Expected> warning;
        if (c.warning) warning.emplace(QRegularExpression(c.warning));
        WindowFixture ui(map);
        switchToList(ui);
        QVERIFY2(bool(ui.withText("État natif 2")) == c.drawn, c.name);
    }
}

void WindowTest::connectionControlsCallTheBackend() {
    WindowFixture ui(maps::status("Déconnecté"));
    ui.backend.log.take();
    QQuickItem* pid = ui.withProperty("placeholderText", QStringLiteral("PID · auto si vide"));
    QVERIFY(pid);

    ui.click(ui.withText("Connecter"));
    pid->setProperty("text", " 4242 ");
    ui.click(ui.withText("Connecter"));
    pid->forceActiveFocus();
    QTest::keyClick(ui.window(), Qt::Key_Return);
    ui.click(ui.withText("Déconnecter"));
    QCOMPARE(ui.backend.log.take(), (QStringList{"connectGame()", "connectGame( 4242 )",
                                                 "connectGame( 4242 )", "disconnectGame()"}));
}

// After "Déconnecter" the backend publishes its status map; nothing may still look connected.
void WindowTest::refusesAnObjectOfAnotherTypeInPlaceOfTheBackendOrTheUpdater_data() {
    QTest::addColumn<QString>("property");
    QTest::newRow("backend") << "backend";
    QTest::newRow("updater") << "updater";
}

// The window is given the application's own objects: anything else in their place leaves no
// window, and the engine says which property refused it.
void WindowTest::refusesAnObjectOfAnotherTypeInPlaceOfTheBackendOrTheUpdater() {
    QFETCH(QString, property);
    BackendDouble backend;
    UpdaterDouble updater;
    QObject stranger;
    QVariantMap properties{{"backend", QVariant::fromValue(&backend)},
                           {"updater", QVariant::fromValue(&updater)}};
    properties[property] = QVariant::fromValue(&stranger);

    QQmlApplicationEngine engine;
    // What the engine reports of the refused object is what this test reads, not printed.
    engine.setOutputWarningsToStandardError(false);
    QTest::ignoreMessage(QtWarningMsg, "QQmlApplicationEngine failed to create component");
    QString errors;
    QVERIFY(!loadWindow(engine, properties, errors));
    QVERIFY2(errors.contains("initial property " + property), qPrintable(errors));
}

void WindowTest::disconnectingLeavesNoConnectedLook() {
    WindowFixture ui(maps::status("Déconnecté"));
    ui.click(ui.withText("Connecter"));
    ui.publish(maps::network());
    QQuickItem* disconnect = ui.withText("Déconnecter");
    QVERIFY(disconnect && disconnect->isEnabled());
    QVERIFY(ui.textStartingWith("Carte entière")->property("text").toString().endsWith(" 7 ms"));
    QQuickItem* badge = ui.textStartingWith("●");
    const QColor connectedBadge = badge->property("color").value<QColor>();

    ui.click(disconnect);
    ui.publish(maps::status("Déconnecté"));
    QVERIFY(!disconnect->isEnabled());
    QCOMPARE(ui.textStartingWith("Carte entière")->property("text").toString(),
             QStringLiteral("Carte entière · caméra libre · capture 0 ms"));
    QCOMPARE(badge->property("text").toString(), QStringLiteral("●  EN ATTENTE"));
    QVERIFY(badge->property("color").value<QColor>() != connectedBadge);
    QVERIFY(badge->property("color").value<QColor>() != QColor("#efbe72"));
}

void WindowTest::updateButtonFollowsTheUpdater() {
    WindowFixture ui(maps::status("Déconnecté"));
    ui.updater.show("Orvel 0.5.0", false);
    ui.settle();
    QVERIFY(ui.withText("Orvel 0.5.0"));
    ui.click(ui.withText("Vérifier les mises à jour"));
    QCOMPARE(ui.updater.log.take(), QStringList{"check()"});

    ui.updater.show("Mise à jour prête · installation à la fermeture", true);
    ui.settle();
    QVERIFY(!ui.withText("Vérifier les mises à jour"));
    ui.click(ui.withText("Redémarrer et mettre à jour"));
    QCOMPARE(ui.updater.log.take(), QStringList{"restart()"});
}

void WindowTest::modeButtonAndSliderStayInTheWindow() {
    WindowFixture ui(maps::network());
    ui.backend.log.take();
    QVERIFY(ui.withText("Taille : 64"));

    ui.click(ui.withText("Liste"));
    QVERIFY(ui.withText("Panneau Orvel"));
    QVERIFY(ui.withText("Segments indépendants · positions en fraction de voie"));
    ui.click(ui.withText("Panneau Orvel"));
    QVERIFY(ui.withText("Liste"));

    QQuickItem* slider = ui.withProperty("to", 96.0);
    QVERIFY(slider);
    const struct {
        Qt::Key key;
        int presses;
        int expected;
    } moves[] = {{Qt::Key_Right, 1, 68}, {Qt::Key_Right, 20, 96}, {Qt::Key_Left, 30, 24}};
    slider->forceActiveFocus();
    for (const auto& move : moves) {
        for (int i = 0; i < move.presses; ++i) QTest::keyClick(ui.window(), move.key);
        ui.settle();
        QVERIFY(ui.withText(QStringLiteral("Taille : %1").arg(move.expected)));
        QCOMPARE(ui.map()->signalSize(), double(move.expected));
    }
    QVERIFY(ui.backend.log.take().isEmpty());
}

void WindowTest::newMapsKeepEachListWhereTheUserScrolledIt_data() {
    QTest::addColumn<bool>("board");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<double>("cardHeight");

    QTest::newRow("train list") << false << "Train 21" << 92.0;
    QTest::newRow("track board") << true << "VOIE 0001000000000021" << 188.0;
}

void WindowTest::newMapsKeepEachListWhereTheUserScrolledIt() {
    QFETCH(bool, board);
    QFETCH(QString, watched);
    QFETCH(double, cardHeight);

    WindowFixture ui(movingNetwork(0));
    if (board) switchToList(ui);
    QQuickItem* list = ui.named(board ? "board" : "trainList");
    QVERIFY(list);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 20), Q_ARG(int, 1));
    ui.settle();
    QVERIFY(list->property("contentY").toReal() > list->property("originY").toReal());
    const qreal watchedTop = topIn(list, cardOf(ui.withText(watched), cardHeight));
    QVERIFY(watchedTop >= 0 && watchedTop < list->height());

    // The trains move, and the first two of them leave and come back, above what the user looks at.
    for (const auto& [frame, gone] :
         {std::pair{1, 0}, std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 0}}) {
        ui.publish(movingNetwork(frame, gone));
        QCOMPARE(topIn(list, cardOf(ui.withText(watched), cardHeight)), watchedTop);
    }
    if (board) {
        QVERIFY(ui.withText("→ 14.0 km/h"));
    } else {
        QCOMPARE(ui.textAfter(watched), QStringLiteral("14.0 km/h"));
        QCOMPARE(colourOf(cardOf(ui.withText("Train 22"), cardHeight)), QColor("#233a43"));
    }
}

void WindowTest::filterChangesTakeTheTrainListBackToItsFirstTrain() {
    WindowFixture ui(movingNetwork(0));
    QQuickItem* list = ui.named("trainList");
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"search text", [&] { ui.named("trainSearch")->setProperty("text", "Train"); }},
        {"location filter",
         [&] {
             ui.named("locationFilter")->forceActiveFocus();
             QTest::keyClick(ui.window(), Qt::Key_Down);
         }},
        {"Effacer", [&] { ui.click(ui.withText("Effacer")); }},
    };
    for (const auto& change : changes) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 20), Q_ARG(int, 1));
        ui.settle();
        QVERIFY2(list->property("contentY").toReal() > list->property("originY").toReal(),
                 change.name);
        change.change();
        ui.settle();
        QVERIFY2(list->property("contentY").toReal() == list->property("originY").toReal(),
                 change.name);
    }
}

// The map panel's colours, the type family, the signal size's range and first value and the
// library version are the program's own, wherever the window shows them.
void WindowTest::valuesSharedWithTheProgramComeFromIt() {
    WindowFixture ui(maps::network());
    QQuickItem* panel = ui.map()->parentItem();
    QCOMPARE(colourOf(panel), quarro::mapstyle::background);
    QCOMPARE(colourOf(ui.textStartingWith("Express 12 · Réservations : ")),
             quarro::mapstyle::reservation);
    QCOMPARE(ui.window()->property("font").value<QFont>().family(), quarro::mapstyle::fontFamily);
    QVERIFY(ui.textStartingWith("HalvorneSDK " + quarro::requiredSdkVersion() + " · "));

    QCOMPARE(ui.window()->property("signalSize").toDouble(), quarro::signal_size::initial);
    QCOMPARE(ui.map()->signalSize(), quarro::signal_size::initial);
    QQuickItem* slider = ui.withProperty("stepSize", 4.0);
    QVERIFY(slider);
    QCOMPARE(slider->property("from").toDouble(), quarro::signal_size::smallest);
    QCOMPARE(slider->property("to").toDouble(), quarro::signal_size::largest);
}

int runWindowTest(int argc, char** argv) {
    WindowTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "window_test.moc"
