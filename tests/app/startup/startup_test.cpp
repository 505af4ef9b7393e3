// Start-up of the real executable: the library check, the exit codes, "--smoke", and a window
// that cannot be created.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    // A runtime folder of its own keeps Qt from warning about a missing one on standard error.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));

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
QString executableWithoutLibrary(const QTemporaryDir &dir)
{
    const QString copy = dir.filePath(QFileInfo(QUARRO_EXECUTABLE).fileName());
    if (!QFile::copy(QUARRO_EXECUTABLE, copy))
        return {};
    return copy;
}

// "--smoke" quits after 3500 ms; a coarse timer may fire up to 5 % early.
constexpr qint64 smokeLowerBoundMs = 3325;

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void missingLibraryWithCheckSdk_data();
    void missingLibraryWithCheckSdk();
    void goodLibraryWithCheckSdkEndsAtOnce_data();
    void goodLibraryWithCheckSdkEndsAtOnce();
    void smokeRunsTheWindowThenQuits_data();
    void smokeRunsTheWindowThenQuits();
    void windowThatCannotBeCreatedEndsWithOne_data();
    void windowThatCannotBeCreatedEndsWithOne();
};

void StartupTest::missingLibraryWithCheckSdk_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--check-sdk"};
    QTest::newRow("after other options") << QStringList{"--smoke", "--verify-live", "--check-sdk"};
}

void StartupTest::missingLibraryWithCheckSdk()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString program = executableWithoutLibrary(dir);
    QVERIFY(!program.isEmpty());

    const Run result = run(program, arguments);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.startsWith("SDK absent ou impossible à charger : "), qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(result.out, QString());
}

void StartupTest::goodLibraryWithCheckSdkEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--check-sdk"};
    // With "--smoke" too it still ends before any window or timer exists.
    QTest::newRow("after --smoke") << QStringList{"--smoke", "--check-sdk"};
}

void StartupTest::goodLibraryWithCheckSdkEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    const Run result = run(QUARRO_EXECUTABLE, arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    QVERIFY2(result.elapsedMs < smokeLowerBoundMs, "a check of the library alone must not wait for a timer");
}

void StartupTest::smokeRunsTheWindowThenQuits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--smoke") << QStringList{"--smoke"};
    // Neither differs from "--check-sdk" only by letter case or a value: both are ignored.
    QTest::newRow("upper-case check") << QStringList{"--CHECK-SDK", "--smoke"};
    QTest::newRow("check with a value") << QStringList{"--check-sdk=1", "--smoke"};
}

void StartupTest::smokeRunsTheWindowThenQuits()
{
    QFETCH(QStringList, arguments);
    const Run result = run(QUARRO_EXECUTABLE, arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.elapsedMs >= smokeLowerBoundMs, qPrintable(QString::number(result.elapsedMs)));
}

void StartupTest::windowThatCannotBeCreatedEndsWithOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no option") << QStringList();
    // The queued exit runs before the smoke timer could end the run with 0.
    QTest::newRow("with --smoke") << QStringList{"--smoke"};
}

void StartupTest::windowThatCannotBeCreatedEndsWithOne()
{
    QFETCH(QStringList, arguments);
    // A layouts module first on the import path, whose only type does not even parse, shadows
    // the real one: the window's layouts cannot be created.
    QTemporaryDir imports;
    QVERIFY(QDir(imports.path()).mkpath("QtQuick/Layouts"));
    const struct
    {
        const char *name;
        const char *content;
    } files[] = {{"QtQuick/Layouts/qmldir", "module QtQuick.Layouts\nColumnLayout 1.0 ColumnLayout.qml\n"},
                 {"QtQuick/Layouts/ColumnLayout.qml", "not QML {\n"}};
    for (const auto &file : files) {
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
