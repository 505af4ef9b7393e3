// The window's page at its smallest and at its first size: every box holds what it shows, the
// train list and the map keep room for what they are for, and the combo boxes' pop-ups open
// inside the window beside the box that opened them.

#include "pipeline/data_map_keys.h"
#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace {

const QSize smallest(1060, 650);
const QSize first(1440, 900);
// The station box's width where the title row has room, and the gap between two items of a row
// with nothing between them but the spacing of both sides of an empty filler.
constexpr double fullStationWidth = 200;
constexpr double widestGap = 12;

QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool holds(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() - 0.5 && inner.top() >= outer.top() - 0.5 &&
           inner.right() <= outer.right() + 0.5 && inner.bottom() <= outer.bottom() + 0.5;
}

QString describe(const QQuickItem* item) {
    const QRectF rect = sceneRect(item);
    return QStringLiteral("%1 '%2' %3 at (%4, %5) %6 x %7")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
             item->property("text").toString())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Content under a clipping item is cut on purpose: the lists scroll, the map pans.
bool underAClip(const QQuickItem* item) {
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem())
        if (above->clip()) return true;
    return false;
}

void collect(QQuickItem* item, QList<QQuickItem*>& items) {
    if (!item->isVisible()) return;
    items << item;
    for (QQuickItem* child : item->childItems()) collect(child, items);
}

// Forty trains, more than any window height shows.
QVariantMap manyTrains() {
    QVariantList trains;
    for (int i = 1; i <= 40; ++i)
        trains << maps::train(QStringLiteral("0005%1").arg(i, 12, 10, QChar('0')),
                              QStringLiteral("Train %1").arg(i),
                              QStringLiteral("0001%1").arg(i, 12, 10, QChar('0')), 10.0 * i);
    return maps::live(trains, maps::network()[quarro::key::Tracks].toList());
}

// The large world's station box: three thousand stations after "Toutes les gares".
QVariantMap manyStations() {
    QVariantMap map = manyTrains();
    QVariantList stations;
    for (int i = 1; i <= 3000; ++i)
        stations << QVariantMap{{"id", QStringLiteral("0002%1").arg(i, 12, 10, QChar('0'))},
                                {"name", QStringLiteral("Gare %1").arg(i)}};
    map[quarro::key::Stations] = stations;
    map[quarro::key::StationCount] = int(stations.size());
    return map;
}

// The entries of a list (train cards, a pop-up's choices) that lie whole in its visible area.
int wholeEntriesShown(QQuickItem* list) {
    const QRectF view = sceneRect(list);
    int whole = 0;
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* card : content->childItems())
        if (card->isVisible() && card->property("modelData").isValid() &&
            holds(view, sceneRect(card)))
            ++whole;
    return whole;
}

// Drawn, not only there: a bar that shows only while the list moves leaves a cut entry unexplained.
bool scrollBarShown(const QQuickItem* list) {
    for (const QQuickItem* child : list->childItems()) {
        if (!isA(child, "ScrollBar") || !child->isVisible() || child->height() <= 0) continue;
        const auto* handle = child->property("contentItem").value<QQuickItem*>();
        if (handle && handle->isVisible() && handle->opacity() > 0) return true;
    }
    return false;
}

}  // namespace

class WindowLayoutTest : public WindowSuite {
    Q_OBJECT

private slots:
    void everyBoxHoldsWhatItShows_data();
    void everyBoxHoldsWhatItShows();
    void popupsOpenBesideTheirBoxInsideTheWindow_data();
    void popupsOpenBesideTheirBoxInsideTheWindow();
};

void WindowLayoutTest::everyBoxHoldsWhatItShows_data() {
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("wholeCards");
    QTest::addColumn<double>("mapHeight");

    QTest::newRow("panel, smallest size") << false << smallest << 1 << 240.0;
    QTest::newRow("list, smallest size") << true << smallest << 1 << 0.0;
    QTest::newRow("panel, first size") << false << first << 3 << 240.0;
    QTest::newRow("list, first size") << true << first << 3 << 0.0;
    // Either side of the height where the page turns compact.
    QTest::newRow("panel, compact") << false << QSize(1060, 799) << 1 << 240.0;
    QTest::newRow("panel, full margins") << false << QSize(1060, 800) << 1 << 240.0;
    QTest::newRow("list, wide and short") << true << QSize(1600, 650) << 1 << 0.0;
}

void WindowLayoutTest::everyBoxHoldsWhatItShows() {
    QFETCH(bool, listMode);
    QFETCH(QSize, size);
    QFETCH(int, wholeCards);
    QFETCH(double, mapHeight);

    WindowFixture ui(manyTrains());
    if (listMode) ui.click(ui.withText("Liste"));
    ui.window()->resize(size);
    ui.settle();
    QCOMPARE(ui.window()->size(), size);

    const QRectF windowRect{QPointF(), QSizeF(size)};
    QList<QQuickItem*> items;
    collect(ui.window()->contentItem(), items);
    for (QQuickItem* item : items) {
        if (underAClip(item)) continue;
        QVERIFY2(holds(windowRect, sceneRect(item)), qPrintable("outside: " + describe(item)));
        // A layout gives each of its items a place inside itself, or the items overlap.
        if (item->parentItem() && isA(item->parentItem(), "Layout")) {
            QVERIFY2(holds(sceneRect(item->parentItem()), sceneRect(item)),
                     qPrintable("out of its row: " + describe(item)));
            for (QQuickItem* sibling : item->parentItem()->childItems()) {
                if (sibling == item || !sibling->isVisible()) continue;
                const QRectF overlap = sceneRect(item).intersected(sceneRect(sibling));
                QVERIFY2(overlap.width() < 0.5 || overlap.height() < 0.5,
                         qPrintable(describe(item) + " overlaps " + describe(sibling)));
            }
        }
        // A wrapped text needs the height of all its lines.
        if (item->property("wrapMode").toInt() != 0 && item->property("elide").toInt() == 0 &&
            item->property("contentHeight").isValid())
            QVERIFY2(item->property("contentHeight").toReal() <= item->height() + 0.5,
                     qPrintable(QStringLiteral("lines cut: %1 needs %2")
                                    .arg(describe(item))
                                    .arg(item->property("contentHeight").toReal())));
    }

    // The texts that spilled or were cut on a short window: the read-only note and the map's
    // legend.
    for (const QString& name : {QStringLiteral("readOnlyNote"), QStringLiteral("mapLegend")}) {
        QQuickItem* text = ui.named(name);
        if (listMode && name == "mapLegend") continue;
        QVERIFY2(text, qPrintable(name));
        QVERIFY2(text->property("contentHeight").toReal() <= text->height() + 0.5 &&
                     holds(sceneRect(text->parentItem()), sceneRect(text)),
                 qPrintable(describe(text)));
    }

    // The station box, whose names may end in an ellipsis, gives way only where nothing else can.
    if (listMode) {
        QQuickItem* scope = ui.named("scope");
        QQuickItem* station = ui.named("station");
        QQuickItem* modeButton = ui.withText("Panneau Orvel");
        QVERIFY(scope && station && modeButton);
        if (station->width() < fullStationWidth - 0.5)
            QVERIFY2(
                sceneRect(scope).left() - sceneRect(modeButton).right() <= widestGap,
                qPrintable(describe(station) + " beside free room after " + describe(modeButton)));
    }

    QQuickItem* trainList = ui.named("trainList");
    QVERIFY(trainList);
    QVERIFY2(scrollBarShown(trainList), "the train list scrolls without a bar");
    QVERIFY2(wholeEntriesShown(trainList) >= wholeCards,
             qPrintable(QStringLiteral("%1 whole cards in %2")
                            .arg(wholeEntriesShown(trainList))
                            .arg(describe(trainList))));
    if (!listMode) QVERIFY2(ui.map()->height() >= mapHeight, qPrintable(describe(ui.map())));
}

void WindowLayoutTest::popupsOpenBesideTheirBoxInsideTheWindow_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QSize>("size");

    for (const QSize& size : {smallest, first}) {
        const QByteArray at = size == smallest ? ", smallest size" : ", first size";
        for (const char* box : {"station", "scope", "symbols", "locationFilter", "motionFilter"})
            QTest::newRow(box + at) << QString::fromLatin1(box) << size;
    }
}

void WindowLayoutTest::popupsOpenBesideTheirBoxInsideTheWindow() {
    QFETCH(QString, box);
    QFETCH(QSize, size);

    WindowFixture ui(manyStations());
    ui.click(ui.withText("Liste"));
    ui.window()->resize(size);
    ui.settle();
    QQuickItem* combo = ui.named(box);
    QVERIFY(combo);
    ui.click(combo);

    auto* popup = combo->property("popup").value<QObject*>();
    QVERIFY(popup);
    QVERIFY(popup->property("opened").toBool());
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* popupItem = list->parentItem();
    while (popupItem && !isA(popupItem, "PopupItem")) popupItem = popupItem->parentItem();
    QVERIFY(popupItem);

    const QRectF boxRect = sceneRect(combo);
    const QRectF popupRect = sceneRect(popupItem);
    QVERIFY2(holds(QRectF(QPointF(), QSizeF(size)), popupRect), qPrintable(describe(popupItem)));
    QVERIFY2(popupRect.top() >= boxRect.bottom() - 0.5 || popupRect.bottom() <= boxRect.top() + 0.5,
             qPrintable(describe(popupItem) + " over " + describe(combo)));
    // Whatever does not fit scrolls, with a bar that says so.
    const int count = combo->property("count").toInt();
    const bool scrolls = list->property("contentHeight").toReal() > list->height() + 0.5;
    if (box == "station") QVERIFY(scrolls);
    if (scrolls) {
        QVERIFY(list->property("interactive").toBool());
        QVERIFY2(scrollBarShown(list), "no scroll bar");
        QVERIFY2(wholeEntriesShown(list) >= 3, qPrintable(describe(popupItem)));
    } else {
        QCOMPARE(wholeEntriesShown(list), count);
    }
}

int runWindowLayoutTest(int argc, char** argv) {
    WindowLayoutTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "window_layout_test.moc"
