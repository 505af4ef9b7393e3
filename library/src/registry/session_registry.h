#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "HalvorneSDK.h"
#include "platform/lock.h"
#include "registry/captured_snapshot.h"
#include "registry/process_session.h"
#include "registry/spare_snapshot_storage.h"

namespace halvorne {

// Every open session and registered snapshot of the process, reachable only by handle. All
// members but lock() expect the caller to hold lock().
class SessionRegistry {
public:
    static constexpr std::size_t maxSessions = 8;
    static constexpr std::size_t maxSnapshots = 16;

    // The one registry, built on first use and destroyed at process exit. Only the exports
    // that work on sessions and snapshots reach it, so the others never build it.
    static SessionRegistry& instance();

    // firstHandle is 1 for the process's registry; other values let a test reach the wrap.
    explicit SessionRegistry(std::uint64_t firstHandle = 1) : nextHandle_(firstHandle) {}
    ~SessionRegistry();
    SessionRegistry(const SessionRegistry&) = delete;
    SessionRegistry& operator=(const SessionRegistry&) = delete;

    platform::ExclusiveLock& lock() { return lock_; }

    // SdkStatus_ResourceLimit when a new session, or a new snapshot, would break the limits
    // or find the handle counter used up; SdkStatus_Ok otherwise.
    SdkStatus sessionRoom() const;
    SdkStatus snapshotRoom() const;

    // Give the next handle to an object that passed every check; the object is moved in.
    // The handle is consumed only once the object is registered.
    std::uint64_t addSession(std::unique_ptr<ProcessSession> session);
    std::uint64_t addSnapshot(CapturedSnapshot&& snapshot);

    ProcessSession* findSession(std::uint64_t handle);
    const CapturedSnapshot* findSnapshot(std::uint64_t handle) const;

    // False when no such handle is registered. Closing the last open session gives back the
    // storage kept for the next capture.
    bool closeSession(std::uint64_t handle);
    // A released snapshot's lists are kept, emptied, for the next capture (SpareSnapshotStorage)
    // while a session is open; otherwise they are freed.
    bool releaseSnapshot(std::uint64_t handle);

    // An empty snapshot for a capture to fill, on the storage of an earlier one when kept; a
    // capture that fails hands it back with returnSnapshotStorage.
    CapturedSnapshot takeSnapshotStorage() { return spare_.take(); }
    void returnSnapshotStorage(CapturedSnapshot&& snapshot) { spare_.putBack(std::move(snapshot)); }

private:
    platform::ExclusiveLock lock_;
    // One counter for both kinds, so a handle of one kind is unknown as the other; 0 once it
    // has wrapped, and never valid.
    std::uint64_t nextHandle_ = 1;
    std::map<std::uint64_t, std::unique_ptr<ProcessSession>> sessions_;
    std::map<std::uint64_t, CapturedSnapshot> snapshots_;
    SpareSnapshotStorage spare_;
};

}  // namespace halvorne
