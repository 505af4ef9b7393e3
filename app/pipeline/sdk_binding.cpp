#include "pipeline/sdk_binding.h"

#include <HalvorneSDK.h>

#include "pipeline/sdk_version.h"
#include "platform/shared_library_file.h"

#include <QCoreApplication>
#include <QLibrary>

namespace quarro {

namespace {

// Never unloaded: the prevent-unload hint keeps the module mapped until the process ends,
// and the object's destruction at exit leaves it loaded.
QLibrary processLibrary;

bool versionAccepted(QFunctionPointer getVersionAddress) {
    if (getVersionAddress == nullptr) return false;
    SdkVersion version{};
    version.size = sizeof(SdkVersion);
    const auto getVersion =
        reinterpret_cast<decltype(&QuarroInternal_GetVersion)>(getVersionAddress);
    const SdkStatus status = getVersion(&version);
    return status == SdkStatus_Ok && isRequiredSdkVersion(version);
}

// Why the library file cannot be loaded, in the words the loader's own refusals use, or an
// empty text once it is loaded. A file that is missing or no whole library for this platform
// is refused before the loader sees it: the loader would guess at other names and report the
// last guess, or map a file cut short and crash on the first missing page.
QString loadFailure(QLibrary& library) {
    const QString path = library.fileName();
    if (const QString problem = sharedLibraryFileProblem(path); !problem.isEmpty())
        return QStringLiteral("Cannot load library %1: (%2)").arg(path, problem);
    return library.load() ? QString() : library.errorString();
}

}  // namespace

bool bindSdk(QLibrary& library, const QString& directory, SdkEntryTable& table, QString& error) {
    library.setFileName(directory + QLatin1Char('/') + QLatin1String(sdkFileName));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (const QString failure = loadFailure(library); !failure.isEmpty()) {
        error = QStringLiteral("SDK absent ou impossible à charger : ") + failure;
        return false;
    }

    // Called through the address just resolved: the table is not filled before the check.
    if (!versionAccepted(library.resolve(sdkEntryName(SdkEntry::GetVersion)))) {
        error = QStringLiteral(
                    "SDK incompatible : ce Orvel nécessite HalvorneSDK %1.x (pont %2). "
                    "Réinstallez le paquet depuis HLV Hub.")
                    .arg(requiredSdkVersion())
                    .arg(HALVORNE_SDK_ABI);
        return false;
    }

    for (std::size_t index = 0; index < sdkEntryCount; ++index) {
        const char* name = sdkEntryName(static_cast<SdkEntry>(index));
        table[index] = library.resolve(name);
        if (table[index] == nullptr) {
            error = QStringLiteral("SDK incomplet : ") + QLatin1String(name);
            return false;
        }
    }
    return true;
}

bool loadSdk(QString& error) {
    return bindSdk(processLibrary, QCoreApplication::applicationDirPath(), sdkEntryTable(), error);
}

}  // namespace quarro
