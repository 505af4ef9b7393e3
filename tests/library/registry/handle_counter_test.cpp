/*
 * Tests SessionRegistry's handle counter. One rising sequence feeds both sessions and snapshots,
 * and a handle is found, closed or released only under the kind it was given for. Once the counter
 * has given its last value, no new session or snapshot is allowed, even after a release.
 */
#include "registry/session_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace halvorne {
namespace {

TEST(HandleCounter, AWrappedCounterRefusesEveryNewSessionAndSnapshot) {
    // The constructor's value is the first handle given, so starting at UINT64_MAX leaves exactly
    // one handle.
    SessionRegistry registry(UINT64_MAX);
    ASSERT_EQ(registry.sessionRoom(), SdkStatus_Ok);
    ASSERT_EQ(registry.snapshotRoom(), SdkStatus_Ok);
    EXPECT_EQ(registry.addSnapshot(CapturedSnapshot{}), UINT64_MAX);
    EXPECT_EQ(registry.sessionRoom(), SdkStatus_ResourceLimit);
    EXPECT_EQ(registry.snapshotRoom(), SdkStatus_ResourceLimit);
    ASSERT_TRUE(registry.releaseSnapshot(UINT64_MAX));
    // Releasing the last handle does not make room, because the counter does not go back.
    EXPECT_EQ(registry.snapshotRoom(), SdkStatus_ResourceLimit)
        << "released handles are never given again";
}

TEST(HandleCounter, SessionsAndSnapshotsShareOneCounterAndNeverMeetAcrossKinds) {
    SessionRegistry registry;
    const uint64_t snapshot = registry.addSnapshot(CapturedSnapshot{});
    const uint64_t session = registry.addSession(std::make_unique<ProcessSession>());
    const uint64_t second = registry.addSnapshot(CapturedSnapshot{});
    // A default registry gives 1 first, and the next handles rise in order whichever kind asks.
    EXPECT_EQ(snapshot, 1u);
    EXPECT_LT(snapshot, session);
    EXPECT_LT(session, second);
    EXPECT_EQ(registry.findSession(snapshot), nullptr);
    EXPECT_EQ(registry.findSnapshot(session), nullptr);
    EXPECT_FALSE(registry.closeSession(snapshot));
    EXPECT_FALSE(registry.releaseSnapshot(session));
    EXPECT_TRUE(registry.closeSession(session));
    // A session closes once; closing it again fails.
    EXPECT_FALSE(registry.closeSession(session));
}

}  // namespace
}  // namespace halvorne
