#include "registry/open_session.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "identify/identify_binary.h"

namespace halvorne {

namespace {

// A query that fails because the process ended meanwhile is reported as the ending: on
// POSIX an ended process's image and mappings vanish at once, and the caller must know that
// only a new process can help.
SdkStatus accessFailure(const ProcessSession& session) {
    return session.process.hasEnded() ? SdkStatus_ProcessExited : SdkStatus_AccessFailed;
}

SdkStatus openAndIdentify(ProcessSession& session) {
    if (!session.process.open(session.processId)) {
        return SdkStatus_AccessFailed;
    }
    platform::PathText image;
    if (!session.process.imagePath(image)) {
        return accessFailure(session);
    }
    session.gameDir = std::filesystem::path(image).parent_path();
    if (const SdkStatus identified = identifyBinary(image.c_str(), session.identification);
        identified != SdkStatus_Ok) {
        return identified;
    }
    if (session.identification.known == 0) {
        return SdkStatus_UnsupportedBinary;
    }
    if (!session.process.moduleBase(session.moduleBase)) {
        return accessFailure(session);
    }
    return session.process.hasEnded() ? SdkStatus_ProcessExited : SdkStatus_Ok;
}

}  // namespace

SdkStatus openSession(SessionRegistry& registry, std::uint32_t processId, std::uint64_t& handle) {
    std::lock_guard<platform::ExclusiveLock> guard(registry.lock());
    if (const SdkStatus room = registry.sessionRoom(); room != SdkStatus_Ok) {
        return room;
    }
    auto session = std::make_unique<ProcessSession>();
    session->processId = processId == 0 ? platform::currentProcessId() : processId;
    if (const SdkStatus opened = openAndIdentify(*session); opened != SdkStatus_Ok) {
        return opened;
    }
    handle = registry.addSession(std::move(session));
    return SdkStatus_Ok;
}

}  // namespace halvorne
