#include "pipeline/sdk_version.h"

namespace quarro {

bool isRequiredSdkVersion(const SdkVersion& version) {
    return version.abi == HALVORNE_SDK_ABI && version.major == HALVORNE_SDK_VERSION_MAJOR &&
           version.minor == HALVORNE_SDK_VERSION_MINOR;
}

QString requiredSdkVersion() {
    return QStringLiteral("%1.%2").arg(HALVORNE_SDK_VERSION_MAJOR).arg(HALVORNE_SDK_VERSION_MINOR);
}

}  // namespace quarro
