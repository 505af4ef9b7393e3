/*
 * Gives tests a way into the session registry, and names an executable in the form the
 * supported-build setting takes.
 */
#include "registry_fixtures.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "registry/session_registry.h"
#include "sdk_path.h"

namespace halvorne::test {

SnapshotHandle registerSnapshot(CapturedSnapshot snapshot) {
    SessionRegistry& registry = SessionRegistry::instance();
    // The lock covers both the room check and the add, so no other registration can take the last
    // slot in between.
    std::lock_guard<platform::ExclusiveLock> guard(registry.lock());
    if (registry.snapshotRoom() != SdkStatus_Ok) {
        return 0;
    }
    return registry.addSnapshot(std::move(snapshot));
}

std::string supportedBuildOf(const std::string& executablePath) {
    const auto path = sdkPath(executablePath);
    SdkBinaryInfo info{};
    info.size = sizeof info;
    if (QuarroInternal_InspectBinary(path.c_str(), &info) != SdkStatus_Ok) {
        throw std::runtime_error("cannot identify " + executablePath);
    }
    // A 4096-byte file, for example, gives "4096:" followed by its upper-case hex digest.
    return std::to_string(info.fileSize) + ":" + info.sha256Hex;
}

}  // namespace halvorne::test
