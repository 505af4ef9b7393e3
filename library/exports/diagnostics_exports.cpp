// The in-process entry set, for a library loaded into a host process: diagnostics only.
#include "HalvorneSDK.h"
#include "diagnostics/host_diagnostics.h"

namespace diagnostics = halvorne::hostdiagnostics;

extern "C" {

HALVORNE_SDK_API SdkStatus QuarroInternal_Initialize(uint32_t abi, uint32_t mode) {
    if (abi != HALVORNE_SDK_ABI || mode > diagnostics::Hooks) {
        return SdkStatus_InvalidArgument;
    }
    return diagnostics::start(static_cast<diagnostics::Mode>(mode));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_Bootstrap(void* reserved) {
    if (reserved != nullptr) {
        return SdkStatus_InvalidArgument;
    }
    return QuarroInternal_Initialize(HALVORNE_SDK_ABI, diagnostics::DiagnosticsOnly);
}

HALVORNE_SDK_API SdkStatus QuarroInternal_GetHostInfo(SdkBinaryInfo* info) {
    if (info == nullptr || info->size != sizeof(SdkBinaryInfo)) {
        return SdkStatus_InvalidArgument;
    }
    return diagnostics::hostInfo(*info);
}

HALVORNE_SDK_API SdkStatus QuarroInternal_Shutdown(void) { return diagnostics::stop(); }

}  // extern "C"
