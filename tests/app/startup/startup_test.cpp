// Start-up of the real executable: the library check, the exit codes, "--smoke", and a window
// that cannot be created.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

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

// The library's bytes with its dynamic section, found through its program headers, passed
// through `damage`. Empty when the bytes hold no dynamic section.
template <typename Damage>
QByteArray withDamagedDynamicSection(QByteArray bytes, Damage damage) {
    Elf64_Ehdr header{};
    if (bytes.size() < qsizetype(sizeof header)) return {};
    std::memcpy(&header, bytes.constData(), sizeof header);
    for (Elf64_Half index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        std::memcpy(&segment, bytes.constData() + header.e_phoff + index * sizeof segment,
                    sizeof segment);
        if (segment.p_type != PT_DYNAMIC) continue;
        auto* entries = reinterpret_cast<Elf64_Dyn*>(bytes.data() + segment.p_offset);
        damage(entries, segment.p_filesz / sizeof(Elf64_Dyn));
        return bytes;
    }
    return {};
}

// The same bytes with `added` added to the value of every entry `tag` of the dynamic section.
QByteArray withDynamicEntryMoved(const QByteArray& bytes, Elf64_Sxword tag, std::uint64_t added) {
    return withDamagedDynamicSection(bytes, [&](Elf64_Dyn* entries, std::uint64_t count) {
        for (std::uint64_t index = 0; index < count; ++index)
            if (entries[index].d_tag == tag) entries[index].d_un.d_val += added;
    });
}

// A run that ended as one whose library cannot be loaded: exit code 3 and one line that names
// the library file and nothing else.
void verifyLibraryRefused(const Run& result, const QString& library) {
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.startsWith("SDK absent ou impossible à charger : "),
             qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(pathsNamedIn(result.err), QStringList(library));
    QCOMPARE(result.out, QString());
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
    void specialFileAsLibraryWithCheckSdk_data();
    void specialFileAsLibraryWithCheckSdk();
    void linkToTheLibraryWithCheckSdk();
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

    // The file looked for, and no guess of the loader's at another name.
    verifyLibraryRefused(run(program, arguments), dir.filePath("libHalvorneSDK.so"));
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

    // Damage that keeps the size: the loader would follow the dynamic section into nowhere.
    const auto sameSize = [&whole](const char* name, const QByteArray& bytes) {
        QVERIFY2(bytes.size() == whole.size() && bytes != whole, name);
        QTest::newRow(name) << bytes;
    };
    sameSize("dynamic section zeroed",
             withDamagedDynamicSection(whole, [](Elf64_Dyn* entries, std::uint64_t count) {
                 std::memset(entries, 0, count * sizeof *entries);
             }));
    sameSize("dynamic section garbled",
             withDamagedDynamicSection(whole, [](Elf64_Dyn* entries, std::uint64_t count) {
                 QRandomGenerator garble(29);
                 garble.fillRange(reinterpret_cast<quint32*>(entries), count * sizeof *entries / 4);
             }));
    sameSize("symbol table far off", withDynamicEntryMoved(whole, DT_SYMTAB, 1ull << 40));
    sameSize("relocations running past the segments",
             withDynamicEntryMoved(whole, DT_RELASZ, 1ull << 30));
    sameSize("no end mark",
             withDamagedDynamicSection(whole, [](Elf64_Dyn* entries, std::uint64_t count) {
                 for (std::uint64_t index = 0; index < count; ++index)
                     if (entries[index].d_tag == DT_NULL) entries[index].d_tag = DT_DEBUG;
             }));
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

    verifyLibraryRefused(run(program, {"--check-sdk"}), library.fileName());
}

using MakeSpecialFile = bool (*)(const QString& path);
Q_DECLARE_METATYPE(MakeSpecialFile)

void StartupTest::specialFileAsLibraryWithCheckSdk_data() {
    QTest::addColumn<MakeSpecialFile>("make");
    QTest::newRow("FIFO") << MakeSpecialFile(
        [](const QString& path) { return mkfifo(QFile::encodeName(path), 0600) == 0; });
    QTest::newRow("link to /dev/zero")
        << MakeSpecialFile([](const QString& path) { return QFile::link("/dev/zero", path); });
    QTest::newRow("folder") << MakeSpecialFile(
        [](const QString& path) { return QDir().mkdir(path); });
}

// Something under the library's name that is no regular file is refused without reading it: a
// FIFO would block the reader until a writer came, a device never ends.
void StartupTest::specialFileAsLibraryWithCheckSdk() {
    QFETCH(MakeSpecialFile, make);
    QTemporaryDir dir;
    const QString program = executableWithoutLibrary(dir);
    QVERIFY(!program.isEmpty());
    const QString library = dir.filePath("libHalvorneSDK.so");
    QVERIFY(make(library));

    verifyLibraryRefused(run(program, {"--check-sdk"}), library);
}

// A link to a whole library is as good as the library: only what it leads to is looked at.
void StartupTest::linkToTheLibraryWithCheckSdk() {
    QTemporaryDir dir;
    const QString program = executableWithoutLibrary(dir);
    QVERIFY(!program.isEmpty());
    QVERIFY(QFile::link(SDK_LIBRARY, dir.filePath("libHalvorneSDK.so")));

    const Run result = run(program, {"--check-sdk"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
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
