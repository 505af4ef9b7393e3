// How the self-test modes set up the application's window and the track view before they
// watch a run, with a backend that stays disconnected.

#include "backend_probe.h"
#include "pipeline/backend.h"
#include "selftest/self_test_modes.h"
#include "selftest/self_test_options.h"
#include "updater/updater.h"
#include "pipeline/view_scope.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {

quarro::ViewRequest viewOf(quarro::Backend& backend) {
    quarro::ReaderThread& reader = quarro::BackendProbe(backend).reader();
    const std::lock_guard lock(reader.viewLock);
    return reader.view;
}

}  // namespace

class SelfTestModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void setsUpTheWindowForTheModesGiven_data();
    void setsUpTheWindowForTheModesGiven();
};

void SelfTestModesTest::initTestCase() { QQuickStyle::setStyle("Basic"); }

void SelfTestModesTest::setsUpTheWindowForTheModesGiven_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("panelMode");
    QTest::addColumn<bool>("tracksWithSignals");  // the track view switched to them
    QTest::newRow("live data: hidden") << QStringList{"--verify-live"} << false << true << false;
    QTest::newRow("textures: the track list")
        << QStringList{"--verify-textures"} << true << false << true;
    QTest::newRow("textures on the map")
        << QStringList{"--verify-textures", "--verify-map"} << true << true << true;
    QTest::newRow("live data and textures: shown")
        << QStringList{"--verify-live", "--verify-textures"} << true << false << true;
    QTest::newRow("the map alone changes nothing")
        << QStringList{"--verify-map"} << true << true << false;
    QTest::newRow("blink alone changes nothing")
        << QStringList{"--verify-blink"} << true << true << false;
    QTest::newRow("no mode") << QStringList{} << true << true << false;
}

void SelfTestModesTest::setsUpTheWindowForTheModesGiven() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, visible);
    QFETCH(bool, panelMode);
    QFETCH(bool, tracksWithSignals);

    quarro::Backend backend;
    // No update feed beside it: the updater never goes on the network.
    const QTemporaryDir applicationDir;
    quarro::Updater updater(applicationDir.path(), quarro::Updater::Schedule{3600000, 3600000});
    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        {{"backend", QVariant::fromValue(&backend)}, {"updater", QVariant::fromValue(&updater)}});
    engine.load(QUrl("qrc:/qt/qml/QuarroOrvel/Main.qml"));
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject* root = engine.rootObjects().first();
    // The window as it comes up, which the modes change or leave alone.
    QCOMPARE(root->property("visible").toBool(), true);
    QCOMPARE(root->property("panelMode").toBool(), true);
    // A view, after the window's own, that the texture self-test must replace, all of it.
    backend.setView(quarro::ViewScope::AllTracks, "00010000000000AB", "00010000000000CD", 3);
    const quarro::ViewRequest before = viewOf(backend);

    {
        quarro::SelfTestModes modes(backend, engine,
                                    quarro::SelfTestOptions::fromArguments(arguments));
        modes.armVerification();
        QCOMPARE(root->property("visible").toBool(), visible);
        QCOMPARE(root->property("panelMode").toBool(), panelMode);
    }

    const quarro::ViewRequest after = viewOf(backend);
    if (tracksWithSignals) {
        QCOMPARE(after.scope, quarro::ViewScope::TracksWithSignals);
        QCOMPARE(after.stationId, 0u);
        QCOMPARE(after.trackId, 0u);
        QCOMPARE(after.page, 0);
        QCOMPARE(after.viewRevision, before.viewRevision + 1);
    } else {
        QCOMPARE(after.scope, before.scope);
        QCOMPARE(after.stationId, before.stationId);
        QCOMPARE(after.trackId, before.trackId);
        QCOMPARE(after.page, before.page);
        QCOMPARE(after.viewRevision, before.viewRevision);
    }
}

QTEST_MAIN(SelfTestModesTest)
#include "self_test_modes_test.moc"
