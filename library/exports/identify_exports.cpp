// Identification of any executable the caller names; no lock, no state.
#include "HalvorneSDK.h"
#include "identify/identify_binary.h"

extern "C" HALVORNE_SDK_API SdkStatus QuarroInternal_InspectBinary(const SdkPathChar* path,
                                                                   SdkBinaryInfo* info) {
    if (info == nullptr || info->size != sizeof(SdkBinaryInfo)) {
        return SdkStatus_InvalidArgument;
    }
    return halvorne::identifyBinary(path, *info);
}
