// The self-test modes of the real executable against the real simulated game: the lines they
// print, the screenshots they save and the exit code of their verdict.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "sim_process.h"
#include "simulator_build.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using brannock::testing::SimProcess;

// Guards against a hung process only; a self-test run ends by itself after about eight seconds.
constexpr int runGuardMs = 60000;

// Starts the simulator with a small world that moves fast and waits for its READY line; the
// simulator ends with the test case that holds it.
bool startSimulator(std::optional<SimProcess>& simulator) {
    try {
        simulator.emplace(
            std::vector<std::string>{"--world", "small", "--tick-ms", "20", "--swap-seconds", "1"});
        simulator->awaitReady();
        return true;
    } catch (const std::exception& failure) {
        qWarning("%s", failure.what());
        return false;
    }
}

struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// What the last run wrote to standard error, shown when its case fails: a sanitizer's report
// or Qt's message tells why a run ended otherwise than expected.
QString lastStandardError;

Run runQuarroOrvel(const QStringList& arguments) {
    // A runtime folder of its own keeps Qt from warning about a missing one.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // The library accepts only the game build whose size and digest it is told.
    environment.insert("HALVORNE_SUPPORTED_BUILD", quarro::testing::supportedBuildOfSimulator());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QUARRO_EXECUTABLE, arguments);
    Run result;
    if (!process.waitForFinished(runGuardMs)) {
        process.kill();
        process.waitForFinished();
        lastStandardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    lastStandardError = result.err;
    return result;
}

struct Verdict {
    int frames = -1;
    int usageFrames = -1;
    int distinctPositions = -1;
    int textureFrames = -1;
    int decodedTextures = -1;
    int phases = -1;
};

// Checks the shape of standard output: LIVE lines numbered from 1, then at most the VERIFY
// and BLINK lines, last and in that order.
std::optional<Verdict> readOutput(const QStringList& lines, int& liveLines) {
    static const QRegularExpression live(
        "^LIVE (\\d+) signal_states=\\d+ capture_ms=\\d+ reserved=\\d+ available=[01] "
        "occupied=\\d+ available=[01]$");
    static const QRegularExpression verify(
        "^VERIFY frames=(\\d+) usage_frames=(\\d+) distinct_positions=(\\d+) "
        "texture_frames=(\\d+) decoded_textures=(\\d+)$");
    static const QRegularExpression blink("^BLINK phases=(\\d+)$");
    liveLines = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = live.match(line);
        if (!match.hasMatch()) break;
        if (match.captured(1).toInt() != liveLines + 1) return std::nullopt;
        ++liveLines;
    }
    const QStringList rest = lines.mid(liveLines);
    if (rest.isEmpty()) return Verdict{};
    if (rest.size() != 2) return std::nullopt;
    const QRegularExpressionMatch verifyMatch = verify.match(rest[0]);
    const QRegularExpressionMatch blinkMatch = blink.match(rest[1]);
    if (!verifyMatch.hasMatch() || !blinkMatch.hasMatch()) return std::nullopt;
    return Verdict{verifyMatch.captured(1).toInt(), verifyMatch.captured(2).toInt(),
                   verifyMatch.captured(3).toInt(), verifyMatch.captured(4).toInt(),
                   verifyMatch.captured(5).toInt(), blinkMatch.captured(1).toInt()};
}

// A grab of the window with something drawn in it, not a blank surface.
bool isWindowPicture(const QString& path) {
    const QImage image(path);
    if (image.isNull() || image.width() < 100 || image.height() < 100) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    return colours.size() > 2;
}

int logLinesStartingWith(const QString& text, const QString& prefix) {
    int count = 0;
    for (const QString& line : text.split('\n')) count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

}  // namespace

class SelfTestRunTest : public QObject {
    Q_OBJECT

private slots:
    void init() { lastStandardError.clear(); }
    void cleanup();
    void passingRun_data();
    void passingRun();
    void failingRun_data();
    void failingRun();
    void runWithoutGame();
    void smokeEndsBeforeTheVerdict();
};

void SelfTestRunTest::cleanup() {
    if (QTest::currentTestFailed())
        qWarning().noquote() << "QuarroOrvel's standard error:\n" + lastStandardError;
}

void SelfTestRunTest::passingRun_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("textures");
    QTest::addColumn<bool>("blink");
    QTest::newRow("live") << QStringList{"--verify-live"} << false << false;
    QTest::newRow("textures") << QStringList{"--verify-textures", "--screenshot", "shot.png"}
                              << true << false;
    QTest::newRow("textures on the map with blink")
        << QStringList{"--verify-textures", "--verify-map", "--verify-blink", "--screenshot",
                       "shot.png"}
        << true << true;
}

void SelfTestRunTest::passingRun() {
    QFETCH(QStringList, options);
    QFETCH(bool, textures);
    QFETCH(bool, blink);
    std::optional<SimProcess> simulator;
    QVERIFY(startSimulator(simulator));
    const QTemporaryDir dir;
    const qsizetype at = options.indexOf("shot.png");
    if (at >= 0) options[at] = dir.filePath("shot.png");

    const Run run = runQuarroOrvel(options);
    int liveLines = 0;
    const std::optional<Verdict> verdict = readOutput(run.out, liveLines);
    QVERIFY2(verdict, qPrintable(run.out.join('\n')));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(verdict->frames, liveLines);
    QCOMPARE(logLinesStartingWith(run.err, "LIVE "), liveLines);
    QVERIFY(verdict->frames >= 2);
    QVERIFY(verdict->usageFrames >= 2);
    QVERIFY(verdict->usageFrames <= verdict->frames);
    // The first train moves between frames.
    QVERIFY(verdict->distinctPositions >= 2);
    QVERIFY(verdict->distinctPositions <= verdict->frames);
    QVERIFY(!run.err.contains("Texture decode failed"));
    if (textures) {
        QVERIFY(verdict->textureFrames >= 2);
        QVERIFY(verdict->decodedTextures >= 1);
        QVERIFY(isWindowPicture(dir.filePath("shot.png")));
    } else {
        // Textures are looked at only under their own option.
        QCOMPARE(verdict->textureFrames, 0);
        QCOMPARE(verdict->decodedTextures, 0);
    }
    QCOMPARE(verdict->phases, blink ? 2 : 0);
    for (const char* phase : {"9", "10"}) {
        const QString grab = dir.filePath(QStringLiteral("shot.png.phase%1.png").arg(phase));
        QCOMPARE(QFileInfo::exists(grab), blink);
        QVERIFY(!blink || isWindowPicture(grab));
    }
}

void SelfTestRunTest::failingRun_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("screenshot without a path") << QStringList{"--verify-live", "--screenshot"};
    QTest::newRow("blink without screenshot") << QStringList{"--verify-live", "--verify-blink"};
}

// Everything else went well: the verdict fails for the one missing piece alone.
void SelfTestRunTest::failingRun() {
    QFETCH(QStringList, options);
    std::optional<SimProcess> simulator;
    QVERIFY(startSimulator(simulator));

    const Run run = runQuarroOrvel(options);
    int liveLines = 0;
    const std::optional<Verdict> verdict = readOutput(run.out, liveLines);
    QVERIFY2(verdict, qPrintable(run.out.join('\n')));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(verdict->frames >= 2);
    QVERIFY(verdict->usageFrames >= 2);
    QCOMPARE(verdict->phases, 0);
}

void SelfTestRunTest::runWithoutGame() {
    const Run run = runQuarroOrvel({"--verify-live", "--verify-blink"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out,
             (QStringList{"VERIFY frames=0 usage_frames=0 distinct_positions=0 texture_frames=0 "
                          "decoded_textures=0",
                          "BLINK phases=0"}));
    QVERIFY2(logLinesStartingWith(run.err, "WAIT ") >= 1, qPrintable(run.err));
}

void SelfTestRunTest::smokeEndsBeforeTheVerdict() {
    std::optional<SimProcess> simulator;
    QVERIFY(startSimulator(simulator));

    const Run run = runQuarroOrvel({"--verify-live", "--smoke"});
    int liveLines = 0;
    const std::optional<Verdict> verdict = readOutput(run.out, liveLines);
    QVERIFY2(verdict, qPrintable(run.out.join('\n')));
    QCOMPARE(run.exitCode, 0);
    // Only LIVE lines: the run ended before the verdict could print.
    QCOMPARE(verdict->frames, -1);
    QCOMPARE(liveLines, run.out.size());
}

QTEST_GUILESS_MAIN(SelfTestRunTest)
#include "selftest_test.moc"
