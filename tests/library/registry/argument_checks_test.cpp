/*
 * Tests that the exported entry points reject bad arguments without any live process or snapshot.
 * OpenProcess refuses a null output and each abi value tried other than 2, and sets the output to
 * zero; close and release report unknown or zero handles as InvalidHandle; GetSnapshotInfo checks
 * its record and record size before the handle.
 */
#include "HalvorneSDK.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint64_t unknownHandle = 0xFEEDFACE12345678ull;

TEST(ArgumentChecks, OpenProcessRefusesANullOutputOrAnotherAbiAndLeavesZero) {
    EXPECT_EQ(QuarroInternal_OpenProcess(2, 0, nullptr), SdkStatus_InvalidArgument);
    for (uint32_t abi : {0u, 1u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(abi);
        // Starts non-zero so the zeroing on refusal can be seen.
        SessionHandle session = 77;
        EXPECT_EQ(QuarroInternal_OpenProcess(abi, 0, &session), SdkStatus_InvalidArgument);
        EXPECT_EQ(session, 0u);
    }
}

TEST(ArgumentChecks, UnknownHandlesAreReportedAsSuch) {
    EXPECT_EQ(QuarroInternal_CloseSession(unknownHandle), SdkStatus_InvalidHandle);
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(unknownHandle), SdkStatus_InvalidHandle);
    EXPECT_EQ(QuarroInternal_CloseSession(0), SdkStatus_InvalidHandle);
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(0), SdkStatus_InvalidHandle);
}

TEST(ArgumentChecks, SnapshotInfoChecksTheRecordBeforeTheHandle) {
    SdkSnapshotInfo info;
    std::memset(&info, 0xCD, sizeof info);
    // A size other than sizeof the record is refused as InvalidArgument before the unknown handle
    // is looked at, and the record is left unchanged.
    info.size = 111;
    const SdkSnapshotInfo before = info;
    EXPECT_EQ(QuarroInternal_GetSnapshotInfo(unknownHandle, &info), SdkStatus_InvalidArgument);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "a refused record stays untouched";
    EXPECT_EQ(QuarroInternal_GetSnapshotInfo(unknownHandle, nullptr), SdkStatus_InvalidArgument);

    // With the right size, the unknown handle gives InvalidHandle and the record comes back zeroed
    // except for its size.
    info.size = sizeof info;
    EXPECT_EQ(QuarroInternal_GetSnapshotInfo(unknownHandle, &info), SdkStatus_InvalidHandle);
    SdkSnapshotInfo zeroed{};
    zeroed.size = sizeof zeroed;
    EXPECT_EQ(std::memcmp(&info, &zeroed, sizeof info), 0)
        << "an unknown handle leaves a zeroed record";
}

}  // namespace
