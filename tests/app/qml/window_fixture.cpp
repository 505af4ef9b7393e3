#include "pipeline/data_map_keys.h"
#include "window_fixture.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QQuickStyle>
#include <QTest>
#include <QUrl>

namespace {

void collect(QQuickItem* item, QList<QQuickItem*>& items) {
    if (!item->isVisible()) return;
    items << item;
    for (QQuickItem* child : item->childItems()) collect(child, items);
}

QList<QQuickItem*> visibleItems(QQuickWindow* window) {
    if (!window) return {};
    // From the root, so that open popups, which live in the window's overlay, are searched too.
    QQuickItem* top = window->contentItem();
    while (top->parentItem()) top = top->parentItem();
    QList<QQuickItem*> items;
    collect(top, items);
    return items;
}

QString textOf(QQuickItem* item) {
    const QVariant text = item->property("text");
    return text.isValid() ? text.toString() : QString();
}

bool hasText(QQuickItem* item) { return item->metaObject()->indexOfProperty("text") >= 0; }

}  // namespace

void prepareWindowTypes() {
    static const bool prepared = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // Any version will do; the window must show the application's own.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        return true;
    }();
    Q_UNUSED(prepared);
}

WindowFixture::WindowFixture(const QVariantMap& first) {
    prepareWindowTypes();
    backend.publish(first);
    engine = std::make_unique<QQmlApplicationEngine>();
    root = loadWindow(
        *engine,
        {{"backend", QVariant::fromValue(&backend)}, {"updater", QVariant::fromValue(&updater)}},
        errors);
    settle();
}

WindowFixture::~WindowFixture() = default;

QQuickWindow* loadWindow(QQmlApplicationEngine& engine, const QVariantMap& properties,
                         QString& errors) {
    QStringList reported;
    const QMetaObject::Connection warnings =
        QObject::connect(&engine, &QQmlEngine::warnings, [&reported](const QList<QQmlError>& list) {
            for (const QQmlError& error : list) reported << error.toString();
        });
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/QuarroOrvel/Main.qml")));
    QObject::disconnect(warnings);

    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        errors = reported.isEmpty() ? QStringLiteral("the window's root object was not created")
                                    : reported.join('\n');
        return nullptr;
    }
    window->show();
    if (QTest::qWaitForWindowExposed(window)) return window;
    errors = QStringLiteral("the window was never exposed");
    return nullptr;
}

void WindowSuite::initTestCase() {
    const WindowFixture ui(maps::status(QStringLiteral("Déconnecté")));
    QVERIFY2(ui.window(), qPrintable(ui.loadErrors()));
}

QQuickItem* WindowFixture::named(const QString& objectName) const {
    for (QQuickItem* item : visibleItems(root))
        if (item->objectName() == objectName) return item;
    return nullptr;
}

QQuickItem* WindowFixture::withText(const QString& text) const {
    for (QQuickItem* item : visibleItems(root))
        if (hasText(item) && textOf(item) == text) return item;
    return nullptr;
}

QQuickItem* WindowFixture::textStartingWith(const QString& prefix) const {
    for (QQuickItem* item : visibleItems(root))
        if (hasText(item) && textOf(item).startsWith(prefix)) return item;
    return nullptr;
}

QQuickItem* WindowFixture::withProperty(const char* name, const QVariant& value) const {
    for (QQuickItem* item : visibleItems(root))
        if (item->property(name) == value) return item;
    return nullptr;
}

QString WindowFixture::textAfter(const QString& caption) const {
    bool found = false;
    for (QQuickItem* item : visibleItems(root)) {
        if (!hasText(item)) continue;
        if (found) return textOf(item);
        found = textOf(item) == caption;
    }
    return QStringLiteral("<no text after %1>").arg(caption);
}

QStringList WindowFixture::visibleTexts() const {
    QStringList texts;
    for (QQuickItem* item : visibleItems(root))
        if (hasText(item)) texts << textOf(item);
    return texts;
}

QList<QQuickItem*> WindowFixture::textsContaining(const QString& part) const {
    QList<QQuickItem*> found;
    for (QQuickItem* item : visibleItems(root))
        if (hasText(item) && textOf(item).contains(part)) found << item;
    return found;
}

void WindowFixture::click(QQuickItem* item, QPointF at) {
    if (at.x() < 0) at = QPointF(item->width() / 2, item->height() / 2);
    QTest::mouseClick(root, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    settle();
}

void WindowFixture::publish(const QVariantMap& map) {
    backend.publish(map);
    settle();
}

void WindowFixture::settle() {
    QCoreApplication::processEvents();
    // A grab polishes every item and lays out every layout before it renders.
    if (root) root->grabWindow();
    QCoreApplication::processEvents();
}

namespace maps {

QVariantMap train(const QString& id, const QString& name, const QString& track, double speed) {
    return {{"id", id},
            {"name", name},
            {"speed", speed},
            {"speedAvailable", speed >= 0},
            {"speedDefaulted", false},
            {"line", QString()},
            {"positioned", !track.isEmpty()},
            {"track", track},
            {"fraction", track.isEmpty() ? 0.0 : 0.25},
            {"direction", track.isEmpty() ? 0 : 1}};
}

QVariantMap signal(const QString& id, const QString& kind, double fraction,
                   const QString& textureUrl) {
    return {{"id", id},
            {"kind", kind},
            {"balise", kind == "Balise"},
            {"marker", kind == "Repère"},
            {"fraction", fraction},
            {"direction", 1},
            {"aspect", QStringLiteral("État natif 2")},
            {"specificState", QStringLiteral("feu:2")},
            {"stateAvailable", true},
            {"texturePath", QString()},
            {"textureUrl", textureUrl}};
}

QVariantMap track(const QString& id, const QString& station, const QVariantList& signalList,
                  const QVariantList& trainList) {
    return {{"id", id},      {"stationId", QString()}, {"station", station},
            {"limit", 80.0}, {"trains", trainList},    {"signals", signalList}};
}

QVariantMap status(const QString& text) {
    return {{"status", text},
            {"live", false},
            {"tracks", QVariantList()},
            {"trains", QVariantList()},
            {"stations", QVariantList()},
            {"trackCount", 0},
            {"stationCount", 0},
            {"trainCount", 0},
            {"signalCount", 0},
            {"baliseCount", 0},
            {"mapPath", QVariantList()},
            {"pathAvailable", false},
            {"pathSize", 0},
            {"pathStale", false},
            {"mapReservations", QVariantList()},
            {"reservationsAvailable", false},
            {"mapOccupations", QVariantList()},
            {"occupationsAvailable", false},
            {"usageStale", false},
            {"selectedTrainId", QString()},
            {"selectedTrackId", QString()},
            {"selectedTrain", QString()},
            {"updated", QString()}};
}

QVariantMap live(const QVariantList& trainList, const QVariantList& trackList) {
    QVariantMap map = status(QStringLiteral("Connecté · PID 4242"));
    map[quarro::key::Live] = true;
    map[quarro::key::Trains] = trainList;
    map[quarro::key::Tracks] = trackList;
    map[quarro::key::TrainCount] = int(trainList.size());
    map[quarro::key::TrackCount] = int(trackList.size());
    map[quarro::key::SignalStateCount] = 0;
    map[quarro::key::SignalTextureCount] = 0;
    map[quarro::key::Page] = 0;
    map[quarro::key::Pages] = 1;
    map[quarro::key::FilteredCount] = int(trackList.size());
    map[quarro::key::ViewRevision] = quint64(1);
    map[quarro::key::MapGeometry] = QByteArray();
    map[quarro::key::MapSignals] = QVariantList();
    map[quarro::key::PositionedCount] = 0;
    map[quarro::key::CaptureMs] = qint64(7);
    map[quarro::key::Updated] = QStringLiteral("12:34:56.789");
    return map;
}

QVariantMap network() {
    const QVariantMap express = train("0005000000010000", "Express 12", "0001000000020000", 72.5);
    const QVariantMap freight = train("0005000000020000", "", "0001000000030000", 0.0);
    const QVariantMap depot = train("0005000000030000", "Navette dépôt", "", -1);
    QVariantMap map = live({express, freight, depot},
                           {track("0001000000020000", "Port Ardel",
                                  {signal("0008000000010000", "Chemin", 0.5),
                                   signal("0008000000020000", "Balise", 0.75)},
                                  {express}),
                            track("0001000000030000", "Hors gare",
                                  {signal("0008000000030000", "Repère", 0.1)}, {freight})});
    map[quarro::key::Stations] =
        QVariantList{QVariantMap{{"id", "0002000000010000"}, {"name", "Port Ardel"}},
                     QVariantMap{{"id", "0002000000020000"}, {"name", "Vell"}}};
    map[quarro::key::StationCount] = 2;
    map[quarro::key::TrackCount] = 40;
    map[quarro::key::SignalCount] = 3;
    map[quarro::key::BaliseCount] = 1;
    map[quarro::key::PositionedCount] = 2;
    map[quarro::key::SelectedTrainId] = "0005000000010000";
    map[quarro::key::SelectedTrackId] = "0001000000020000";
    map[quarro::key::SelectedTrain] = "Express 12";
    return map;
}

}  // namespace maps

bool isA(const QQuickItem* item, const char* className) {
    return QByteArray(item->metaObject()->className()).contains(className);
}
