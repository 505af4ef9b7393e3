// Capturing a snapshot of the game behind a session.
#include "HalvorneSDK.h"
#include "registry/session_registry.h"
#include "snapshot/capture_snapshot.h"

extern "C" {

HALVORNE_SDK_API SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session,
                                                          SnapshotHandle* snapshot) {
    if (snapshot == nullptr) {
        return SdkStatus_InvalidArgument;
    }
    *snapshot = 0;
    try {
        return halvorne::captureSnapshot(halvorne::SessionRegistry::instance(), session, *snapshot);
    } catch (...) {
        return SdkStatus_InternalError;
    }
}

}  // extern "C"
