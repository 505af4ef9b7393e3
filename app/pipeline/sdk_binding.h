#pragma once

#include "pipeline/sdk_entry_table.h"

#include <QString>

class QLibrary;

namespace quarro {

// The library file the binding looks for, always in the application's own directory.
#if defined(Q_OS_WIN)
inline constexpr char sdkFileName[] = "HalvorneSDK.dll";
#else
inline constexpr char sdkFileName[] = "libHalvorneSDK.so";
#endif

// Binds the library once at start-up, before any other thread or window exists: loads it
// from the application's directory, checks its version and fills the table the forwarding
// functions use. On failure `error` holds the text to show and the process must end.
bool loadSdk(QString& error);

// The binding itself, with the directory, the library object and the table as parameters.
bool bindSdk(QLibrary& library, const QString& directory, SdkEntryTable& table, QString& error);

}  // namespace quarro
