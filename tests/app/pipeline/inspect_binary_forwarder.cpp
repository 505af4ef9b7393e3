// The program forwards only the names the application calls; the simulator's harness also
// identifies the game's executable, so the test programs forward that name too, to the same
// library the binding loads.

#include "pipeline/sdk_binding.h"

#include <HalvorneSDK.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

extern "C" SdkStatus QuarroInternal_InspectBinary(const SdkPathChar* path, SdkBinaryInfo* info) {
    using Inspect = SdkStatus (*)(const SdkPathChar*, SdkBinaryInfo*);
    static const auto inspect = [] {
        QLibrary library(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QString::fromLatin1(quarro::sdkFileName)));
        library.setLoadHints(QLibrary::PreventUnloadHint);
        return reinterpret_cast<Inspect>(library.resolve("QuarroInternal_InspectBinary"));
    }();
    if (inspect == nullptr) return SdkStatus_InternalError;
    return inspect(path, info);
}
