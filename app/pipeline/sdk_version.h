#pragma once

// The library version the program is built for, taken from the library's own header: the
// binding and the reader accept any patch of that major and minor version at that ABI, and the
// texts that name the version say so.

#include <HalvorneSDK.h>

#include <QString>

namespace quarro {

bool isRequiredSdkVersion(const SdkVersion& version);

// "<major>.<minor>", as the window and the messages name it.
QString requiredSdkVersion();

}  // namespace quarro
