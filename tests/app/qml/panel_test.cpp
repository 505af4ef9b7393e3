// The map panel inside the window: its caption bars, its buttons and the mouse handling that
// turns presses, drags, wheel turns and clicks into calls on the map and train selections.

#include "pipeline/data_map_keys.h"
#include "qml/live_frame.h"
#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

namespace {

QVariantMap withUsage(bool stale, bool reservationsAvailable, int reservations,
                      bool occupationsAvailable, int occupations) {
    QVariantMap map = maps::network();
    QVariantList spans;
    for (int i = 0; i < reservations; ++i)
        spans << QVariantMap{{"train", "0005000000010000"},
                             {"track", "0001000000020000"},
                             {"begin", 0.0},
                             {"end", 1.0}};
    map[quarro::key::MapReservations] = spans;
    spans.clear();
    for (int i = 0; i < occupations; ++i)
        spans << QVariantMap{{"train", "0005000000010000"},
                             {"track", "0001000000020000"},
                             {"begin", 0.0},
                             {"end", 1.0}};
    map[quarro::key::MapOccupations] = spans;
    map[quarro::key::ReservationsAvailable] = reservationsAvailable;
    map[quarro::key::OccupationsAvailable] = occupationsAvailable;
    map[quarro::key::UsageStale] = stale;
    map[quarro::key::PathStale] = stale;
    return map;
}

QVariantList candidates(int count) {
    QVariantList hits;
    for (int i = 1; i <= count; ++i)
        hits << maps::train(QStringLiteral("000500000000%1").arg(i, 4, 10, QChar('0')),
                            QStringLiteral("Rame %1").arg(i), "0001000000020000", 30);
    return hits;
}

// A point of the map in its own coordinates and in the window's, as the window delivers it.
struct MapPoint {
    QPoint scene;
    QPointF local;
};

MapPoint mapPoint(RailMapDouble* map, QPointF local) {
    const QPoint scene = map->mapToScene(local).toPoint();
    return {scene, map->mapFromScene(scene)};
}

QString args(const MapPoint& point) {
    return QVariant(point.local.x()).toString() + ',' + QVariant(point.local.y()).toString();
}

QQuickItem* popupOf(QQuickItem* item) {
    while (item && !QByteArray(item->metaObject()->className()).contains("PopupItem"))
        item = item->parentItem();
    return item;
}

void wheel(QQuickWindow* window, QPoint scene, QPoint angleDelta) {
    QWheelEvent event(scene, window->mapToGlobal(scene), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

class PanelTest : public WindowSuite {
    Q_OBJECT

private slots:
    void captionsFollowSelectionAndUsage_data();
    void captionsFollowSelectionAndUsage();
    void buttonsAndPathSwitchDriveTheMap();
    void hiddenMapTakesTheLatestMapWhenShown();
    void frameFeedsNothingButAMap();
    void pressMovesBelowTheThresholdStillClick();
    void dragPansByTheWholeDistanceFromThePress();
    void clickHits_data();
    void clickHits();
    void pickerIsPlacedInsideThePanel_data();
    void pickerIsPlacedInsideThePanel();
    void pickerEntrySelectsAndCloses();
    void wheelAndDoubleClickZoomAtThePointer();
};

void PanelTest::captionsFollowSelectionAndUsage_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("occupation");

    QTest::newRow("live with usage")
        << withUsage(false, true, 2, true, 5) << "Express 12 · Réservations : 2"
        << "(5 portions)";
    QTest::newRow("usage unavailable")
        << withUsage(false, false, 0, false, 0) << "Express 12 · Réservations : indisponibles"
        << "(indisponible)";
    QTest::newRow("stale wins over availability")
        << withUsage(true, true, 2, true, 5) << "Express 12 · Réservations : périmées"
        << "(périmée)";
    QTest::newRow("status map") << maps::status("Déconnecté")
                                << "Aucun train · Réservations : indisponibles"
                                << "(indisponible)";
}

void PanelTest::captionsFollowSelectionAndUsage() {
    QFETCH(QVariantMap, map);
    QFETCH(QString, selection);
    QFETCH(QString, occupation);

    WindowFixture ui(map);
    QVERIFY(ui.withText(selection));
    QVERIFY(ui.withText(
        "Vert : réservations du train sélectionné · rouge : occupation de tous les trains " +
        occupation +
        " · doré : Path optionnel\nSignaux : textures du jeu et des mods · E<n> si image "
        "indisponible · aucune donnée ≠ voie libre · molette : zoom, glisser : déplacement"));
    QCOMPARE(ui.map()->snapshotData().value(quarro::key::Status), map.value(quarro::key::Status));
    QCOMPARE(ui.map()->snapshotData().value(quarro::key::UsageStale),
             map.value(quarro::key::UsageStale));
}

// While the list is shown the map is left alone; shown again, it has the latest map at once.
void PanelTest::hiddenMapTakesTheLatestMapWhenShown() {
    const QVariantMap first = maps::network();
    WindowFixture ui(first);
    QCOMPARE(ui.map()->snapshotData(), first);

    ui.click(ui.withText("Liste"));
    QVariantMap later = maps::network();
    later[quarro::key::Status] = QStringLiteral("Connecté · plus tard");
    ui.publish(later);
    QCOMPARE(ui.map()->snapshotData(), first);

    ui.click(ui.withText("Panneau Orvel"));
    QCOMPARE(ui.map()->snapshotData(), later);
    later[quarro::key::UsageStale] = true;
    ui.publish(later);
    QCOMPARE(ui.map()->snapshotData(), later);
}

// An item that takes no data maps, put in the map's place, is refused with a warning: the map
// keeps its place and goes on taking every published map.
void PanelTest::frameFeedsNothingButAMap() {
    WindowFixture ui(maps::network());
    auto* frame = ui.window()->findChild<quarro::LiveFrame*>();
    QVERIFY(frame);
    QCOMPARE(frame->map(), ui.map());

    QQuickItem stranger;
    {
        const qml_messages::Expected refusal(
            QRegularExpression("map: QQuickItem takes no data maps"));
        frame->setMap(&stranger);
    }
    QCOMPARE(frame->map(), ui.map());
    QVariantMap later = maps::network();
    later[quarro::key::Status] = QStringLiteral("Connecté · plus tard");
    ui.publish(later);
    QCOMPARE(ui.map()->snapshotData(), later);
}

void PanelTest::buttonsAndPathSwitchDriveTheMap() {
    QVariantMap unselected = maps::network();
    unselected[quarro::key::SelectedTrackId] = QString();
    WindowFixture ui(unselected);
    QQuickItem* focus = ui.withText("Centrer train");
    QVERIFY(!focus->isEnabled());

    ui.publish(maps::network());
    QVERIFY(focus->isEnabled());
    ui.click(focus);
    ui.click(ui.withText("Tout voir"));
    QCOMPARE(ui.map()->log.take(), (QStringList{"focusTrain()", "fit()"}));

    QVERIFY(!ui.map()->showCalculatedPath());
    ui.click(ui.withText("Path calculé"));
    QVERIFY(ui.map()->showCalculatedPath());
    QVERIFY(ui.backend.log.take().size() <=
            1);  // at most the scope's start-up request, never a panel call
}

void PanelTest::pressMovesBelowTheThresholdStillClick() {
    WindowFixture ui(maps::network());
    ui.map()->log.take();
    const MapPoint press = mapPoint(ui.map(), {200, 150});
    const MapPoint release = mapPoint(ui.map(), {203, 154});  // 5 pixels away
    QTest::mousePress(ui.window(), Qt::LeftButton, {}, press.scene);
    QTest::mouseMove(ui.window(), release.scene);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, {}, release.scene);
    ui.settle();
    QCOMPARE(ui.map()->log.take(), QStringList{"trainsAt(" + args(release) + ")"});
}

void PanelTest::dragPansByTheWholeDistanceFromThePress() {
    WindowFixture ui(maps::network());
    ui.map()->hits = candidates(1);
    ui.map()->log.take();
    ui.backend.log.take();
    const MapPoint press = mapPoint(ui.map(), {200, 150});
    const MapPoint first = mapPoint(ui.map(), {206, 150});
    const MapPoint second = mapPoint(ui.map(), {196, 170});
    QTest::mousePress(ui.window(), Qt::LeftButton, {}, press.scene);
    QTest::mouseMove(ui.window(), first.scene);
    QTest::mouseMove(ui.window(), second.scene);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, {}, second.scene);
    ui.settle();

    const QPointF step1 = first.local - press.local;
    const QPointF step2 = second.local - first.local;
    QCOMPARE(ui.map()->log.take(), (QStringList{"moveView(" + QVariant(step1.x()).toString() + ',' +
                                                    QVariant(step1.y()).toString() + ')',
                                                "moveView(" + QVariant(step2.x()).toString() + ',' +
                                                    QVariant(step2.y()).toString() + ')'}));
    QVERIFY(ui.backend.log.take().isEmpty());
}

void PanelTest::clickHits_data() {
    QTest::addColumn<int>("hits");
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QString>("pickerTitle");

    QTest::newRow("no train") << 0 << QStringList() << QString();
    QTest::newRow("one train") << 1 << QStringList{"selectTrain(0005000000000001)"} << QString();
    QTest::newRow("three trains") << 3 << QStringList() << "Choisir un train (3)";
}

void PanelTest::clickHits() {
    QFETCH(int, hits);
    QFETCH(QStringList, selections);
    QFETCH(QString, pickerTitle);

    WindowFixture ui(maps::network());
    ui.map()->hits = candidates(hits);
    ui.backend.log.take();
    ui.map()->log.take();
    const MapPoint point = mapPoint(ui.map(), {100, 100});
    QTest::mouseClick(ui.window(), Qt::LeftButton, {}, point.scene);
    ui.settle();

    QCOMPARE(ui.map()->log.take(), QStringList{"trainsAt(" + args(point) + ")"});
    QCOMPARE(ui.backend.log.take(), selections);
    QCOMPARE(bool(ui.textStartingWith("Choisir un train (")), !pickerTitle.isEmpty());
    if (pickerTitle.isEmpty()) return;
    QVERIFY(ui.withText(pickerTitle));
    QVERIFY(ui.withText("Rame 3 · 0005000000000003"));
    QCOMPARE(popupOf(ui.withText(pickerTitle))->height(), 48.0 + 40 * hits);

    // The next press on the map closes it; nothing is under the release point this time.
    ui.map()->hits.clear();
    QTest::mousePress(ui.window(), Qt::LeftButton, {}, mapPoint(ui.map(), {700, 300}).scene);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, {}, mapPoint(ui.map(), {700, 300}).scene);
    ui.settle();
    QVERIFY(!ui.textStartingWith("Choisir un train ("));
}

void PanelTest::pickerIsPlacedInsideThePanel_data() {
    QTest::addColumn<int>("hits");
    QTest::addColumn<QString>("corner");  // where the click lands on the map

    QTest::newRow("three, top left") << 3 << "top left";
    QTest::newRow("three, bottom right") << 3 << "bottom right";
    QTest::newRow("twelve, middle") << 12 << "middle";
}

void PanelTest::pickerIsPlacedInsideThePanel() {
    QFETCH(int, hits);
    QFETCH(QString, corner);

    WindowFixture ui(maps::network());
    RailMapDouble* map = ui.map();
    QQuickItem* panel = map->parentItem();
    map->hits = candidates(hits);
    const QPointF at = corner == "top left"       ? QPointF(2, 2)
                       : corner == "bottom right" ? QPointF(map->width() - 2, map->height() - 2)
                                                  : QPointF(map->width() / 2, map->height() / 2);
    const MapPoint point = mapPoint(map, at);
    QTest::mouseClick(ui.window(), Qt::LeftButton, {}, point.scene);
    ui.settle();

    QQuickItem* picker = popupOf(ui.textStartingWith("Choisir un train ("));
    QVERIFY(picker);
    const double width = std::min(340.0, panel->width());
    const double height = std::min({300.0, std::max(80.0, panel->height() - 90), 48.0 + 40 * hits});
    QCOMPARE(picker->width(), width);
    QCOMPARE(picker->height(), height);
    const QPointF offset = picker->mapToItem(panel, QPointF(0, 0));
    QCOMPARE(offset.x(), std::clamp(point.local.x(), 0.0, panel->width() - width));
    QCOMPARE(offset.y(), std::max(48.0, std::min(point.local.y(), panel->height() - height - 42)));
    QVERIFY(offset.x() + width <= panel->width());
    QVERIFY(offset.y() + height <= panel->height() - 42);
}

void PanelTest::pickerEntrySelectsAndCloses() {
    WindowFixture ui(maps::network());
    ui.map()->hits = candidates(3);
    QTest::mouseClick(ui.window(), Qt::LeftButton, {}, mapPoint(ui.map(), {100, 100}).scene);
    ui.settle();
    ui.backend.log.take();

    ui.click(ui.withText("Rame 2 · 0005000000000002"));
    // Picking on the map only selects: no track, station or scope request follows.
    QCOMPARE(ui.backend.log.take(), QStringList{"selectTrain(0005000000000002)"});
    QVERIFY(!ui.textStartingWith("Choisir un train ("));
}

void PanelTest::wheelAndDoubleClickZoomAtThePointer() {
    WindowFixture ui(maps::network());
    const MapPoint point = mapPoint(ui.map(), {120, 80});
    const struct {
        const char* name;
        QPoint angle;
        double factor;
    } turns[] = {
        {"towards the screen", {0, 120}, 1.3},
        {"away from the screen", {0, -120}, 1 / 1.3},
        {"horizontal only", {120, 0}, 1 / 1.3},
    };
    for (const auto& turn : turns) {
        ui.map()->log.take();
        wheel(ui.window(), point.scene, turn.angle);
        QVERIFY2(ui.map()->log.take() == QStringList{"zoomAt(" + QVariant(turn.factor).toString() +
                                                     ',' + args(point) + ')'},
                 turn.name);
    }

    ui.map()->log.take();
    QTest::mouseDClick(ui.window(), Qt::LeftButton, {}, point.scene);
    ui.settle();
    QVERIFY(ui.map()->log.take().contains("zoomAt(2," + args(point) + ')'));
}

int runPanelTest(int argc, char** argv) {
    PanelTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "panel_test.moc"
