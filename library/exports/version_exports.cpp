// Version record and status texts: the exports that need neither a lock nor state.
#include "HalvorneSDK.h"
#include "interface/status_text.h"

extern "C" {

HALVORNE_SDK_API SdkStatus QuarroInternal_GetVersion(SdkVersion* version) {
    if (version == nullptr || version->size != sizeof(SdkVersion)) {
        return SdkStatus_InvalidArgument;
    }
    version->abi = HALVORNE_SDK_ABI;
    version->major = HALVORNE_SDK_VERSION_MAJOR;
    version->minor = HALVORNE_SDK_VERSION_MINOR;
    version->patch = HALVORNE_SDK_VERSION_PATCH;
    return SdkStatus_Ok;
}

HALVORNE_SDK_API const char* QuarroInternal_StatusString(SdkStatus status) {
    return halvorne::statusText(status);
}

}  // extern "C"
