#include "snapshot/capture_snapshot.h"

#include <mutex>
#include <utility>

#include "reading/bounded_read.h"

namespace halvorne {
namespace {

// The capture's read routine: a session's raw process read behind the address-range rules.
bool readSession(void* session, std::uint64_t address, void* destination, std::uint64_t size) {
    return boundedRemoteRead(&ProcessSession::rawRead, session, address, destination, size);
}

bool readSessionBatch(void* session, ReadBlock* blocks, std::size_t count) {
    return boundedRemoteReadBatch(&ProcessSession::rawReadBatch, session, blocks, count);
}

}  // namespace

CaptureSource sessionCaptureSource(ProcessSession& session) {
    CaptureSource source;
    source.read = &readSession;
    source.readBatch = &readSessionBatch;
    source.context = &session;
    source.moduleBase = session.moduleBase;
    source.gameDir = session.gameDir;
    source.processId = session.processId;
    source.binarySha256 = session.identification.sha256Hex;
    return source;
}

SdkStatus captureRunningGame(const platform::Process& process, const CaptureSource& source,
                             CapturedSnapshot& snapshot) {
    const SdkStatus captured = captureSnapshotContents(source, snapshot);
    // Every read may have succeeded from a process that was ending meanwhile, and a read that
    // failed may have failed because it ended: either way only a new session can help.
    if (process.hasEnded()) return SdkStatus_ProcessExited;
    return captured;
}

SdkStatus captureSnapshot(SessionRegistry& registry, std::uint64_t sessionHandle,
                          std::uint64_t& handle) {
    std::lock_guard<platform::ExclusiveLock> guard(registry.lock());
    ProcessSession* session = registry.findSession(sessionHandle);
    if (session == nullptr) return SdkStatus_InvalidHandle;
    if (session->process.hasEnded()) return SdkStatus_ProcessExited;
    if (const SdkStatus room = registry.snapshotRoom(); room != SdkStatus_Ok) return room;
    try {
        // The lists are filled on the storage of a released snapshot, already in memory; a
        // capture that fails gives it back for the next one.
        CapturedSnapshot snapshot = registry.takeSnapshotStorage();
        if (const SdkStatus captured =
                captureRunningGame(session->process, sessionCaptureSource(*session), snapshot);
            captured != SdkStatus_Ok) {
            registry.returnSnapshotStorage(std::move(snapshot));
            return captured;
        }
        handle = registry.addSnapshot(std::move(snapshot));
        return SdkStatus_Ok;
    } catch (...) {
        return SdkStatus_InternalError;
    }
}

}  // namespace halvorne
