#include "qt_printers.h"
#include "pipeline/sdk_binding.h"
#include "pipeline/sdk_entry_table.h"

#include <HalvorneSDK.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

using quarro::SdkEntry;
using quarro::SdkEntryTable;

QString variantDir(const char* variant) {
    return QStringLiteral(SDK_VARIANTS_DIR "/") + QLatin1String(variant);
}

const QString incompatible = QStringLiteral(
    "SDK incompatible : ce Orvel nécessite HalvorneSDK 0.7.x (pont 2). Réinstallez le paquet "
    "depuis HLV Hub.");
const QString untouched = QStringLiteral("untouched");

TEST(BindSdk, AcceptsOnlyVersionZeroSevenOfInterfaceTwo) {
    const struct {
        const char* variant;
        bool bound;
        QString error;
    } cases[] = {
        {"v0_7_9", true, untouched},
        {"without_in_process", true, untouched},
        {"v0_6_0", false, incompatible},
        {"v0_8_0", false, incompatible},
        {"v1_7_0", false, incompatible},
        {"abi3", false, incompatible},
        {"status1", false, incompatible},
        {"unfilled", false, incompatible},
        {"without_line_stops_and_status_text", false,
         QStringLiteral("SDK incomplet : QuarroInternal_CopyTrainLineStops")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        QLibrary library;
        SdkEntryTable table{};
        QString error = untouched;
        EXPECT_EQ(quarro::bindSdk(library, variantDir(c.variant), table, error), c.bound);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(library.isLoaded());
        EXPECT_EQ(library.fileName(), variantDir(c.variant) + QStringLiteral("/libHalvorneSDK.so"));
        EXPECT_EQ(library.loadHints(), QLibrary::PreventUnloadHint);
    }
}

TEST(BindSdk, FillsEveryEntryWithTheLibrarysAddress) {
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    ASSERT_TRUE(quarro::bindSdk(library, variantDir("v0_7_9"), table, error));
    for (std::size_t index = 0; index < quarro::sdkEntryCount; ++index) {
        const char* name = quarro::sdkEntryName(static_cast<SdkEntry>(index));
        SCOPED_TRACE(name);
        EXPECT_NE(table[index], nullptr);
        EXPECT_EQ(table[index], library.resolve(name));
    }
}

TEST(BindSdk, StopsAtTheFirstMissingNameKeepingEarlierEntries) {
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    ASSERT_FALSE(
        quarro::bindSdk(library, variantDir("without_line_stops_and_status_text"), table, error));
    const auto missing = static_cast<std::size_t>(SdkEntry::CopyTrainLineStops);
    for (std::size_t index = 0; index < quarro::sdkEntryCount; ++index) {
        SCOPED_TRACE(quarro::sdkEntryName(static_cast<SdkEntry>(index)));
        EXPECT_EQ(table[index] != nullptr, index < missing);
    }
}

// The library file of `variant`.
QByteArray variantBytes(const char* variant) {
    QFile file(variantDir(variant) + QStringLiteral("/libHalvorneSDK.so"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the last of the file's loadable segments ends.
qsizetype loadableEnd(const QByteArray& library) {
    Elf64_Ehdr header{};
    std::memcpy(&header, library.constData(), sizeof header);
    qsizetype end = 0;
    for (Elf64_Half index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        std::memcpy(&segment, library.constData() + header.e_phoff + index * sizeof segment,
                    sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max(end, static_cast<qsizetype>(segment.p_offset + segment.p_filesz));
    }
    return end;
}

// A folder holding `bytes` under the library's file name, or no such file when absent.
struct LibraryFolder {
    explicit LibraryFolder(const std::optional<QByteArray>& bytes) {
        QFile file(path());
        written =
            folder.isValid() &&
            (!bytes || (file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size()));
    }
    QString path() const { return folder.filePath(QString::fromLatin1(quarro::sdkFileName)); }

    QTemporaryDir folder;
    bool written = false;
};

// Every absolute path the text names, each once.
QStringList pathsNamedIn(const QString& text) {
    static const QRegularExpression path(QStringLiteral("/[^\\s:()]+"));
    QStringList paths;
    for (const QRegularExpressionMatch& match : path.globalMatch(text))
        paths.append(match.captured());
    paths.removeDuplicates();
    return paths;
}

const QString unloadable = QStringLiteral("SDK absent ou impossible à charger : ");

// A file that is no whole library for this platform is refused before the loader sees it, with
// the file that was looked for as the only file named.
void expectRefusedBeforeLoading(const QString& directory, const QString& libraryPath) {
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    EXPECT_FALSE(quarro::bindSdk(library, directory, table, error));
    EXPECT_TRUE(error.startsWith(unloadable + QStringLiteral("Cannot load library ") + libraryPath +
                                 QStringLiteral(": (")))
        << error.toStdString();
    EXPECT_EQ(pathsNamedIn(error), QStringList(libraryPath)) << error.toStdString();
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(table, SdkEntryTable{});
}

TEST(BindSdk, RefusesAMissingOrForeignFileNamingTheFileLookedFor) {
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;  // absent: no file at all
    } cases[] = {
        {"no file", std::nullopt},
        {"empty file", QByteArray()},
        {"text", QByteArray("not a shared object\n")},
        {"another machine's library",
         [] {
             QByteArray bytes = variantBytes("v0_7_9");
             bytes[offsetof(Elf64_Ehdr, e_machine)] = static_cast<char>(EM_SPARCV9);
             bytes[offsetof(Elf64_Ehdr, e_machine) + 1] = 0;
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryFolder folder(c.bytes);
        ASSERT_TRUE(folder.written);
        expectRefusedBeforeLoading(folder.folder.path(), folder.path());
    }
}

// The loader maps what the file's headers describe: a copy cut short would be mapped beyond
// its end and bring the program down at the first touch.
TEST(BindSdk, RefusesALibraryCutShortBeforeTheLoaderMapsIt) {
    const QByteArray whole = variantBytes("v0_7_9");
    ASSERT_FALSE(whole.isEmpty());
    const qsizetype end = loadableEnd(whole);
    ASSERT_GT(end, 4096);
    for (const qsizetype length :
         {qsizetype{16}, qsizetype{64}, qsizetype{1024}, qsizetype{4096}, end / 2, end - 1}) {
        SCOPED_TRACE(length);
        const LibraryFolder folder(whole.left(length));
        ASSERT_TRUE(folder.written);
        expectRefusedBeforeLoading(folder.folder.path(), folder.path());
    }

    // Up to the end of its last loadable segment the copy is whole enough to load.
    const LibraryFolder folder(whole.left(end));
    ASSERT_TRUE(folder.written);
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    EXPECT_TRUE(quarro::bindSdk(library, folder.folder.path(), table, error))
        << error.toStdString();
}

TEST(BindSdk, ReportsTheLoadersReasonForALibraryItCannotLoad) {
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    EXPECT_FALSE(quarro::bindSdk(library, variantDir("missing_dependency"), table, error));
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("libsdk_stub_dependency.so")))
        << library.errorString().toStdString();
    EXPECT_EQ(error, unloadable + library.errorString());
    EXPECT_FALSE(library.isLoaded());
}

TEST(BindSdk, LooksOnlyInTheGivenDirectory) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(variantDir("v0_7_9")));
    QLibrary library;
    SdkEntryTable table{};
    QString error;
    const bool bound = quarro::bindSdk(library, empty.path(), table, error);
    QDir::setCurrent(previous);
    EXPECT_FALSE(bound);
    EXPECT_TRUE(error.startsWith(QStringLiteral("SDK absent ou impossible à charger : ")));
}

// The stand-ins define every entry of the list; each variant's export table leaves out only
// the names it is built without.
TEST(BindSdk, StandInsExportEveryEntryButThoseTheyAreBuiltWithout) {
    const char* inProcess[] = {"QuarroInternal_InspectBinary", "QuarroInternal_Bootstrap",
                               "QuarroInternal_Initialize", "QuarroInternal_GetHostInfo",
                               "QuarroInternal_Shutdown"};
    QLibrary full(variantDir("v0_7_9") + QStringLiteral("/libHalvorneSDK.so"));
    QLibrary withoutInProcess(variantDir("without_in_process") +
                              QStringLiteral("/libHalvorneSDK.so"));
    ASSERT_TRUE(full.load()) << full.errorString().toStdString();
    ASSERT_TRUE(withoutInProcess.load()) << withoutInProcess.errorString().toStdString();
    for (const char* name : inProcess) {
        SCOPED_TRACE(name);
        EXPECT_NE(full.resolve(name), nullptr);
        EXPECT_EQ(withoutInProcess.resolve(name), nullptr);
    }
    for (std::size_t index = 0; index < quarro::sdkEntryCount; ++index) {
        const char* name = quarro::sdkEntryName(static_cast<SdkEntry>(index));
        SCOPED_TRACE(name);
        EXPECT_NE(full.resolve(name), nullptr);
        EXPECT_NE(withoutInProcess.resolve(name), nullptr);
    }
}

TEST(SdkForwarders, PassCallsAndResultsThroughToTheBoundLibrary) {
    QLibrary library;
    QString error;
    ASSERT_TRUE(quarro::bindSdk(library, variantDir("v0_7_9"), quarro::sdkEntryTable(), error));

    SdkVersion version{};
    version.size = sizeof version;
    EXPECT_EQ(QuarroInternal_GetVersion(&version), SdkStatus_Ok);
    EXPECT_EQ(version.abi, 2u);
    EXPECT_EQ(version.minor, 7u);
    EXPECT_EQ(version.patch, 9u);

    SessionHandle session = 0;
    EXPECT_EQ(QuarroInternal_OpenProcess(HALVORNE_SDK_ABI, 4321, &session), SdkStatus_Ok);
    EXPECT_EQ(session, 4321u);
    SnapshotHandle snapshot = 0;
    EXPECT_EQ(QuarroInternal_CaptureSnapshot(session, &snapshot), SdkStatus_Ok);
    EXPECT_EQ(snapshot, session + 1);

    const auto statusString = reinterpret_cast<decltype(&QuarroInternal_StatusString)>(
        library.resolve("QuarroInternal_StatusString"));
    ASSERT_NE(statusString, nullptr);
    EXPECT_EQ(QuarroInternal_StatusString(SdkStatus_InvalidHandle),
              statusString(SdkStatus_InvalidHandle));
}

TEST(SdkForwarders, AreExportedByTheProgramUnderTheLibrarysNames) {
    void* program = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(program, nullptr);
    for (std::size_t index = 0; index < quarro::sdkEntryCount; ++index) {
        const char* name = quarro::sdkEntryName(static_cast<SdkEntry>(index));
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(program, name), nullptr);
    }
    EXPECT_EQ(dlsym(program, "QuarroInternal_GetVersion"),
              reinterpret_cast<void*>(&QuarroInternal_GetVersion));
    // Only the names the application forwards; the library's other entry points stay its own.
    for (const char* name :
         {"QuarroInternal_InspectBinary", "QuarroInternal_Bootstrap", "QuarroInternal_Initialize",
          "QuarroInternal_GetHostInfo", "QuarroInternal_Shutdown"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dlsym(program, name), nullptr);
    }
    dlclose(program);
}

#ifdef REAL_SDK_EXPORTS
TEST(LoadSdk, BindsTheLibraryBesideTheProgram) {
    int argc = 1;
    char program[] = "pipeline_binding_test";
    char* argv[] = {program, nullptr};
    const QCoreApplication application(argc, argv);

    // Until the library exports every name the application uses, the binding must name the
    // first one missing in its resolve order.
    const QStringList exported = QStringLiteral(REAL_SDK_EXPORTS).split(QLatin1Char(','));
    QString expectedError;
    for (std::size_t index = 0; index < quarro::sdkEntryCount && expectedError.isEmpty(); ++index) {
        const QString name = QLatin1String(quarro::sdkEntryName(static_cast<SdkEntry>(index)));
        if (!exported.contains(name)) expectedError = QStringLiteral("SDK incomplet : ") + name;
    }
    QString error;
    EXPECT_EQ(quarro::loadSdk(error), expectedError.isEmpty());
    EXPECT_EQ(error, expectedError);

    // The version entry is resolved first, so it is reachable in either case.
    SdkVersion version{};
    version.size = sizeof version;
    EXPECT_EQ(QuarroInternal_GetVersion(&version), SdkStatus_Ok);
    EXPECT_EQ(version.abi, HALVORNE_SDK_ABI);
    EXPECT_EQ(version.major, HALVORNE_SDK_VERSION_MAJOR);
    EXPECT_EQ(version.minor, HALVORNE_SDK_VERSION_MINOR);
    if (expectedError.isEmpty()) {
        EXPECT_STREQ(QuarroInternal_StatusString(SdkStatus_InvalidHandle),
                     "Invalid or released handle");
        EXPECT_EQ(QuarroInternal_CloseSession(0), SdkStatus_InvalidHandle);
    }
}
#endif

}  // namespace
