// Opening and closing sessions, releasing snapshots and reading a snapshot's header.
#include <cstring>
#include <mutex>

#include "HalvorneSDK.h"
#include "registry/open_session.h"
#include "registry/session_registry.h"

using halvorne::SessionRegistry;

extern "C" {

HALVORNE_SDK_API SdkStatus QuarroInternal_OpenProcess(uint32_t abi, uint32_t processId,
                                                      SessionHandle* session) {
    if (session == nullptr) {
        return SdkStatus_InvalidArgument;
    }
    *session = 0;
    if (abi != HALVORNE_SDK_ABI) {
        return SdkStatus_InvalidArgument;
    }
    try {
        return halvorne::openSession(SessionRegistry::instance(), processId, *session);
    } catch (...) {
        return SdkStatus_InternalError;
    }
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CloseSession(SessionHandle session) {
    SessionRegistry& registry = SessionRegistry::instance();
    std::lock_guard<halvorne::platform::ExclusiveLock> guard(registry.lock());
    return registry.closeSession(session) ? SdkStatus_Ok : SdkStatus_InvalidHandle;
}

HALVORNE_SDK_API SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle snapshot) {
    SessionRegistry& registry = SessionRegistry::instance();
    std::lock_guard<halvorne::platform::ExclusiveLock> guard(registry.lock());
    return registry.releaseSnapshot(snapshot) ? SdkStatus_Ok : SdkStatus_InvalidHandle;
}

HALVORNE_SDK_API SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle snapshot,
                                                          SdkSnapshotInfo* info) {
    if (info == nullptr || info->size != sizeof(SdkSnapshotInfo)) {
        return SdkStatus_InvalidArgument;
    }
    std::memset(info, 0, sizeof *info);
    info->size = sizeof *info;
    SessionRegistry& registry = SessionRegistry::instance();
    std::lock_guard<halvorne::platform::ExclusiveLock> guard(registry.lock());
    const halvorne::CapturedSnapshot* captured = registry.findSnapshot(snapshot);
    if (captured == nullptr) {
        return SdkStatus_InvalidHandle;
    }
    std::memcpy(info, &captured->info, sizeof *info);
    return SdkStatus_Ok;
}

}  // extern "C"
