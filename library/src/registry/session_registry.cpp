#include "registry/session_registry.h"

#include <utility>

namespace halvorne {

SessionRegistry& SessionRegistry::instance() {
    // Built once under the language's initialisation guard; its destructor runs at exit.
    static SessionRegistry registry;
    return registry;
}

SessionRegistry::~SessionRegistry() {
    snapshots_.clear();
    sessions_.clear();
}

SdkStatus SessionRegistry::sessionRoom() const {
    return sessions_.size() >= maxSessions || nextHandle_ == 0 ? SdkStatus_ResourceLimit
                                                               : SdkStatus_Ok;
}

SdkStatus SessionRegistry::snapshotRoom() const {
    return snapshots_.size() >= maxSnapshots || nextHandle_ == 0 ? SdkStatus_ResourceLimit
                                                                 : SdkStatus_Ok;
}

std::uint64_t SessionRegistry::addSession(std::unique_ptr<ProcessSession> session) {
    sessions_.emplace(nextHandle_, std::move(session));
    return nextHandle_++;
}

std::uint64_t SessionRegistry::addSnapshot(CapturedSnapshot&& snapshot) {
    snapshots_.emplace(nextHandle_, std::move(snapshot));
    return nextHandle_++;
}

ProcessSession* SessionRegistry::findSession(std::uint64_t handle) {
    const auto found = sessions_.find(handle);
    return found == sessions_.end() ? nullptr : found->second.get();
}

const CapturedSnapshot* SessionRegistry::findSnapshot(std::uint64_t handle) const {
    const auto found = snapshots_.find(handle);
    return found == snapshots_.end() ? nullptr : &found->second;
}

bool SessionRegistry::closeSession(std::uint64_t handle) {
    if (sessions_.erase(handle) == 0) return false;
    // With no session open there is no capture to come that the storage would serve: a caller
    // that has stopped reading the game holds none of it.
    if (sessions_.empty()) spare_.drop();
    return true;
}

bool SessionRegistry::releaseSnapshot(std::uint64_t handle) {
    auto released = snapshots_.extract(handle);
    if (released.empty()) return false;
    if (!sessions_.empty()) spare_.keep(std::move(released.mapped()));
    return true;
}

}  // namespace halvorne
