// Start-up of the real executable: the library check, the exit codes, "--smoke", and a window
// that cannot be created.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& extra = {}) {
    // A runtime folder of its own keeps Qt from warning about a missing one on standard error.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));

    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Run result;
    // Far beyond any run here; a run that shows the error window would otherwise never end.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.elapsedMs = clock.elapsed();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A copy of the executable alone in a folder: the library is looked for nowhere else.
QString executableWithoutLibrary(const QTemporaryDir& dir) {
    const QString copy = dir.filePath(QFileInfo(QUARRO_EXECUTABLE).fileName());
    if (!QFile::copy(QUARRO_EXECUTABLE, copy)) return {};
    return copy;
}

// Every absolute path the text names, each once.
QStringList pathsNamedIn(const QString& text) {
    static const QRegularExpression path("/[^\\s:()]+");
    QStringList paths;
    for (const QRegularExpressionMatch& match : path.globalMatch(text))
        paths.append(match.captured());
    paths.removeDuplicates();
    return paths;
}

// "--smoke" quits after 3500 ms; a coarse timer may fire up to 5 % early.
constexpr qint64 smokeLowerBoundMs = 3325;

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void missingLibraryWithCheckSdk_data();
    void missingLibraryWithCheckSdk();
    void damagedLibraryWithCheckSdk_data();
    void damagedLibraryWithCheckSdk();
    void goodLibraryWithCheckSdkEndsAtOnce_data();
    void goodLibraryWithCheckSdkEndsAtOnce();
    void smokeRunsTheWindowThenQuits_data();
    void smokeRunsTheWindowThenQuits();
    void windowThatCannotBeCreatedEndsWithOne_data();
    void windowThatCannotBeCreatedEndsWithOne();
};

void StartupTest::missingLibraryWithCheckSdk_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--check-sdk"};
    QTest::newRow("after other options") << QStringList{"--smoke", "--verify-live", "--check-sdk"};
}

void StartupTest::missingLibraryWithCheckSdk() {
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString program = executableWithoutLibrary(dir);
    QVERIFY(!program.isEmpty());

    const Run result = run(program, arguments);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.startsWith("SDK absent ou impossible à charger : "),
             qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(result.out, QString());
    // The file looked for, and no guess of the loader's at another name.
    QCOMPARE(pathsNamedIn(result.err), QStringList(dir.filePath("libHalvorneSDK.so")));
}

void StartupTest::damagedLibraryWithCheckSdk_data() {
    QFile library(SDK_LIBRARY);
    QVERIFY(library.open(QIODevice::ReadOnly));
    const QByteArray whole = library.readAll();
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << QByteArray(4096, '\x5a');
    for (const int length : {1024, 4096, 65536})
        QTest::newRow(qPrintable(QString("first %1 bytes").arg(length))) << whole.left(length);
}

// A library file cut short or of another kind ends the run like a missing one, not in a crash.
void StartupTest::damagedLibraryWithCheckSdk() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString program = executableWithoutLibrary(dir);
    QVERIFY(!program.isEmpty());
    QFile library(dir.filePath("libHalvorneSDK.so"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    QCOMPARE(library.write(bytes), bytes.size());
    library.close();

    const Run result = run(program, {"--check-sdk"});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.startsWith("SDK absent ou impossible à charger : "),
             qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(pathsNamedIn(result.err), QStringList(library.fileName()));
    QCOMPARE(result.out, QString());
}

void StartupTest::goodLibraryWithCheckSdkEndsAtOnce_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--check-sdk"};
    // With "--smoke" too it still ends before any window or timer exists.
    QTest::newRow("after --smoke") << QStringList{"--smoke", "--check-sdk"};
}

void StartupTest::goodLibraryWithCheckSdkEndsAtOnce() {
    QFETCH(QStringList, arguments);
    const Run result = run(QUARRO_EXECUTABLE, arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    QVERIFY2(result.elapsedMs < smokeLowerBoundMs,
             "a check of the library alone must not wait for a timer");
}

void StartupTest::smokeRunsTheWindowThenQuits_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--smoke") << QStringList{"--smoke"};
    // Neither differs from "--check-sdk" only by letter case or a value: both are ignored.
    QTest::newRow("upper-case check") << QStringList{"--CHECK-SDK", "--smoke"};
    QTest::newRow("check with a value") << QStringList{"--check-sdk=1", "--smoke"};
}

void StartupTest::smokeRunsTheWindowThenQuits() {
    QFETCH(QStringList, arguments);
    const Run result = run(QUARRO_EXECUTABLE, arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.elapsedMs >= smokeLowerBoundMs, qPrintable(QString::number(result.elapsedMs)));
}

void StartupTest::windowThatCannotBeCreatedEndsWithOne_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no option") << QStringList();
    // The queued exit runs before the smoke timer could end the run with 0.
    QTest::newRow("with --smoke") << QStringList{"--smoke"};
}

void StartupTest::windowThatCannotBeCreatedEndsWithOne() {
    QFETCH(QStringList, arguments);
    // A layouts module first on the import path, whose only type does not even parse, shadows
    // the real one: the window's layouts cannot be created.
    QTemporaryDir imports;
    QVERIFY(QDir(imports.path()).mkpath("QtQuick/Layouts"));
    const struct {
        const char* name;
        const char* content;
    } files[] = {
        {"QtQuick/Layouts/qmldir", "module QtQuick.Layouts\nColumnLayout 1.0 ColumnLayout.qml\n"},
        {"QtQuick/Layouts/ColumnLayout.qml", "not QML {\n"}};
    for (const auto& file : files) {
        QFile out(imports.filePath(file.name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.content);
    }

    QProcessEnvironment extra;
    extra.insert("QML_IMPORT_PATH", imports.path());
    const Run result = run(QUARRO_EXECUTABLE, arguments, extra);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("failed to load component"), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
