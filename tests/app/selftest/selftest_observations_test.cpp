// What the self-test modes make of a sequence of data maps: the live-frame counters, the
// texture decoding, the blink phases and the verdict, without a game or a window.

#include "selftest/blink_tick.h"
#include "pipeline/data_map_keys.h"
#include "selftest/live_frame_check.h"
#include "selftest/verdict.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

QVariantMap trainAt(const QString& track, double fraction) {
    return {{"track", track}, {"fraction", fraction}, {"positioned", true}};
}

QVariantMap liveMap(const QVariantList& trains) {
    return {{"live", true}, {"trains", trains}, {"captureMs", qint64(1700000000000)}};
}

QVariantMap withUsage(QVariantMap map, bool reservations, bool occupations) {
    map[quarro::key::ReservationsAvailable] = reservations;
    map[quarro::key::OccupationsAvailable] = occupations;
    map[quarro::key::MapReservations] = QVariantList{QVariantMap{{"track", "1"}}};
    map[quarro::key::MapOccupations] = QVariantList{};
    return map;
}

QVariantMap withTextures(QVariantMap map, int signalCount, int textureCount,
                         const QStringList& paths) {
    map[quarro::key::SignalCount] = signalCount;
    map[quarro::key::SignalTextureCount] = textureCount;
    QVariantList signalMaps;
    for (const QString& path : paths) signalMaps.append(QVariantMap{{"texturePath", path}});
    map[quarro::key::MapSignals] = signalMaps;
    return map;
}

struct Blinking {
    qint32 state;
    bool available;
};

QVariantMap blinkMap(const std::vector<Blinking>& states) {
    QVariantList signalMaps;
    for (const Blinking& signal : states)
        signalMaps.append(
            QVariantMap{{"textureState", signal.state}, {"stateAvailable", signal.available}});
    return {{"live", true}, {"mapSignals", signalMaps}};
}

}  // namespace

class SelfTestObservationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void liveFrames_data();
    void liveFrames();
    void textureFrames_data();
    void textureFrames();
    void failedTextureIsTriedAgainAndSpoilsTheVerdict();
    void texturesAreLeftAloneWithoutTheTextureTest();
    void blinkPhases_data();
    void blinkPhases();
    void failedPhaseGrabIsRetriedOnTheNextSignal();
    void verdict_data();
    void verdict();

private:
    QTemporaryDir dir_;
    QString goodTexture_;
    QString brokenTexture_;
};

void SelfTestObservationsTest::initTestCase() {
    goodTexture_ = dir_.filePath("good.png");
    QImage image(128, 96, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(goodTexture_));
    brokenTexture_ = dir_.filePath("broken.png");
    QFile broken(brokenTexture_);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
}

void SelfTestObservationsTest::liveFrames_data() {
    QTest::addColumn<QList<QVariantMap>>("maps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("usageFrames");
    QTest::addColumn<int>("positions");

    const QVariantMap waiting{{"live", false}, {"status", "Aucun jeu"}};
    QTest::newRow("status maps are not frames")
        << QList<QVariantMap>{waiting, waiting} << 0 << 0 << 0;
    QTest::newRow("a train that does not move")
        << QList<QVariantMap>{liveMap({trainAt("A", 0.25)}), liveMap({trainAt("A", 0.25)})} << 2
        << 0 << 1;
    QTest::newRow("a train that moves along and onto the next track")
        << QList<QVariantMap>{liveMap({trainAt("A", 0.25)}),
                              liveMap({trainAt("A", 0.2500000000000001)}),
                              liveMap({trainAt("B", 0.25)})}
        << 3 << 0 << 3;
    QTest::newRow("only the first train counts")
        << QList<QVariantMap>{liveMap({trainAt("A", 0.5), trainAt("B", 0.1)}),
                              liveMap({trainAt("A", 0.5), trainAt("B", 0.9)})}
        << 2 << 0 << 1;
    QTest::newRow("no trains") << QList<QVariantMap>{liveMap({}), liveMap({})} << 2 << 0 << 0;
    QTest::newRow("usage needs reservations and occupations")
        << QList<QVariantMap>{withUsage(liveMap({}), true, false),
                              withUsage(liveMap({}), false, true),
                              withUsage(liveMap({}), true, true), waiting}
        << 3 << 1 << 0;
}

void SelfTestObservationsTest::liveFrames() {
    QFETCH(QList<QVariantMap>, maps);
    QFETCH(int, frames);
    QFETCH(int, usageFrames);
    QFETCH(int, positions);
    quarro::SelfTestState state;
    for (const QVariantMap& map : maps) quarro::verifyLiveFrame(state, map);
    QCOMPARE(state.frames, frames);
    QCOMPARE(state.usageFrames, usageFrames);
    QCOMPARE(state.positions.size(), positions);
    QCOMPARE(state.textureFrames, 0);
}

void SelfTestObservationsTest::textureFrames_data() {
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<int>("textureCount");
    QTest::addColumn<int>("textureFrames");
    QTest::addRow("every signal has a texture") << 3 << 3 << 1;
    QTest::addRow("no signals at all") << 0 << 0 << 0;
    QTest::addRow("some signals without texture") << 3 << 2 << 0;
}

// The files are decoded whether or not the frame counts as a texture frame.
void SelfTestObservationsTest::textureFrames() {
    QFETCH(int, signalCount);
    QFETCH(int, textureCount);
    QFETCH(int, textureFrames);
    quarro::SelfTestState state;
    state.verifyTextures = true;
    quarro::verifyLiveFrame(state, withTextures(liveMap({}), signalCount, textureCount,
                                                {goodTexture_, "", goodTexture_}));
    QCOMPARE(state.textureFrames, textureFrames);
    QCOMPARE(state.decodedTextures, QSet<QString>{goodTexture_});
    QVERIFY(!state.decodeFailed);
}

void SelfTestObservationsTest::failedTextureIsTriedAgainAndSpoilsTheVerdict() {
    quarro::SelfTestState state;
    state.verifyTextures = true;
    const QVariantMap map =
        withUsage(withTextures(liveMap({}), 2, 2, {brokenTexture_, goodTexture_}), true, true);
    // Once per frame: a file that failed is not remembered.
    for (int frame = 0; frame < 2; ++frame)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Texture decode failed \"" +
                               QRegularExpression::escape(brokenTexture_) + "\" \".+\"$"));
    quarro::verifyLiveFrame(state, map);
    quarro::verifyLiveFrame(state, map);
    QVERIFY(state.decodeFailed);
    QCOMPARE(state.decodedTextures, QSet<QString>{goodTexture_});
    QCOMPARE(state.textureFrames, 2);

    // The file becomes readable, yet the earlier failure stands.
    QVERIFY(QFile::remove(brokenTexture_));
    QVERIFY(QFile::copy(goodTexture_, brokenTexture_));
    quarro::verifyLiveFrame(state, map);
    QCOMPARE(state.decodedTextures.size(), 2);
    QVERIFY(state.decodeFailed);
    QVERIFY(!quarro::finishVerification(state, true));
}

void SelfTestObservationsTest::texturesAreLeftAloneWithoutTheTextureTest() {
    quarro::SelfTestState state;
    quarro::verifyLiveFrame(state, withTextures(liveMap({}), 1, 1, {brokenTexture_ + ".missing"}));
    QCOMPARE(state.frames, 1);
    QCOMPARE(state.textureFrames, 0);
    QVERIFY(state.decodedTextures.isEmpty());
    QVERIFY(!state.decodeFailed);
}

void SelfTestObservationsTest::blinkPhases_data() {
    QTest::addColumn<QList<QVariantMap>>("ticks");
    QTest::addColumn<bool>("windowLoaded");
    QTest::addColumn<QList<qint32>>("grabs");

    QTest::newRow("two signals in one phase, one tick")
        << QList<QVariantMap>{blinkMap({{9, true}, {3, true}, {9, true}})} << true
        << QList<qint32>{9};
    QTest::newRow("a pair that swaps phases")
        << QList<QVariantMap>{blinkMap({{9, true}, {10, true}}), blinkMap({{9, true}, {10, true}}),
                              blinkMap({{10, true}, {9, true}}), blinkMap({{9, true}, {10, true}})}
        << true << QList<qint32>{10, 9};
    QTest::newRow("both phases in one tick")
        << QList<QVariantMap>{blinkMap({{9, true}, {9, true}, {10, true}, {10, true}})} << true
        << QList<qint32>{9, 10};
    QTest::newRow("one signal alternating on every tick")
        << QList<QVariantMap>{blinkMap({{9, true}}), blinkMap({{10, true}}), blinkMap({{9, true}}),
                              blinkMap({{10, true}})}
        << true << QList<qint32>{};
    QTest::newRow("a captured phase is not taken again")
        << QList<QVariantMap>{blinkMap({{9, true}, {9, true}}), blinkMap({{9, true}, {9, true}})}
        << true << QList<qint32>{9};
    QTest::newRow("states that are not available")
        << QList<QVariantMap>{blinkMap({{9, false}, {9, false}})} << true << QList<qint32>{};
    QTest::newRow("other states between break the run")
        << QList<QVariantMap>{blinkMap({{9, true}, {10, true}, {9, true}})} << true
        << QList<qint32>{};
    QTest::newRow("no window") << QList<QVariantMap>{blinkMap({{9, true}, {9, true}})} << false
                               << QList<qint32>{};
    QVariantMap notLive = blinkMap({{9, true}, {9, true}});
    notLive[quarro::key::Live] = false;
    QTest::newRow("no live data") << QList<QVariantMap>{notLive} << true << QList<qint32>{};
}

void SelfTestObservationsTest::blinkPhases() {
    QFETCH(QList<QVariantMap>, ticks);
    QFETCH(bool, windowLoaded);
    QFETCH(QList<qint32>, grabs);
    quarro::SelfTestState state;
    QList<qint32> grabbed;
    for (const QVariantMap& tick : ticks)
        quarro::verifyBlinkTick(state, tick, windowLoaded, [&grabbed](qint32 phase) {
            grabbed.append(phase);
            return true;
        });
    QCOMPARE(grabbed, grabs);
    QCOMPARE(state.phases, QSet<qint32>(grabs.begin(), grabs.end()));
}

void SelfTestObservationsTest::failedPhaseGrabIsRetriedOnTheNextSignal() {
    quarro::SelfTestState state;
    int attempts = 0;
    quarro::verifyBlinkTick(state, blinkMap({{10, true}, {10, true}, {10, true}}), true,
                            [&attempts](qint32) { return ++attempts == 2; });
    QCOMPARE(attempts, 2);
    QCOMPARE(state.phases, QSet<qint32>{10});
}

void SelfTestObservationsTest::verdict_data() {
    QTest::addColumn<bool>("textures");
    QTest::addColumn<bool>("blink");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("usageFrames");
    QTest::addColumn<int>("textureFrames");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<int>("phases");
    QTest::addColumn<bool>("screenshot");
    QTest::addColumn<bool>("passes");

    QTest::newRow("live, all met") << false << false << 2 << 2 << 0 << false << 0 << true << true;
    QTest::newRow("one frame") << false << false << 1 << 1 << 0 << false << 0 << true << false;
    QTest::newRow("one frame with usage")
        << false << false << 5 << 1 << 0 << false << 0 << true << false;
    QTest::newRow("screenshot not saved")
        << false << false << 5 << 5 << 0 << false << 0 << false << false;
    QTest::newRow("textures, all met") << true << false << 3 << 3 << 2 << true << 0 << true << true;
    QTest::newRow("textures, one texture frame")
        << true << false << 3 << 3 << 1 << true << 0 << true << false;
    QTest::newRow("textures, nothing decoded")
        << true << false << 3 << 3 << 3 << false << 0 << true << false;
    QTest::newRow("blink, both phases")
        << false << true << 3 << 3 << 0 << false << 2 << true << true;
    QTest::newRow("blink, one phase")
        << false << true << 3 << 3 << 0 << false << 1 << true << false;
}

void SelfTestObservationsTest::verdict() {
    QFETCH(bool, textures);
    QFETCH(bool, blink);
    QFETCH(int, frames);
    QFETCH(int, usageFrames);
    QFETCH(int, textureFrames);
    QFETCH(bool, decoded);
    QFETCH(int, phases);
    QFETCH(bool, screenshot);
    QFETCH(bool, passes);
    quarro::SelfTestState state;
    state.verifyTextures = textures;
    state.verifyBlink = blink;
    state.frames = frames;
    state.usageFrames = usageFrames;
    state.textureFrames = textureFrames;
    if (decoded) state.decodedTextures.insert(goodTexture_);
    for (qint32 phase = 9; phase < 9 + phases; ++phase) state.phases.insert(phase);
    QCOMPARE(quarro::finishVerification(state, screenshot), passes);
    QCOMPARE(quarro::verdictExitCode(passes), passes ? 0 : 2);
}

QTEST_GUILESS_MAIN(SelfTestObservationsTest)
#include "selftest_observations_test.moc"
