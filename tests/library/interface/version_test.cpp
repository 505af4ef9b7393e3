/*
 * Checks QuarroInternal_GetVersion: with the right size field it writes ABI 2 and version 0.7.0
 * and keeps the size. With any other size or a null pointer it refuses and leaves every field as
 * it was.
 */
#include "HalvorneSDK.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A pattern no real version field holds, so any write shows.
constexpr uint32_t untouched = 0xA5A5A5A5u;

SdkVersion versionWithSize(uint32_t size) {
    return SdkVersion{size, untouched, untouched, untouched, untouched};
}

TEST(GetVersion, WritesAbiAndVersionBehindACorrectSize) {
    SdkVersion version = versionWithSize(sizeof(SdkVersion));
    ASSERT_EQ(QuarroInternal_GetVersion(&version), SdkStatus_Ok);
    EXPECT_EQ(version.size, sizeof(SdkVersion));
    EXPECT_EQ(version.abi, 2u);
    EXPECT_EQ(version.major, 0u);
    EXPECT_EQ(version.minor, 7u);
    EXPECT_EQ(version.patch, 0u);
}

TEST(GetVersion, RefusesAWrongSizeAndWritesNothing) {
    // Includes zero and the largest 32-bit value alongside sizes close to other sizes.
    const uint32_t wrongSizes[] = {0, 19, 21, 88, UINT32_MAX};
    for (uint32_t size : wrongSizes) {
        SCOPED_TRACE(size);
        SdkVersion version = versionWithSize(size);
        EXPECT_EQ(QuarroInternal_GetVersion(&version), SdkStatus_InvalidArgument);
        // The size field itself must also be left as the caller gave it.
        EXPECT_EQ(version.size, size);
        EXPECT_EQ(version.abi, untouched);
        EXPECT_EQ(version.major, untouched);
        EXPECT_EQ(version.minor, untouched);
        EXPECT_EQ(version.patch, untouched);
    }
}

TEST(GetVersion, RefusesNull) {
    EXPECT_EQ(QuarroInternal_GetVersion(nullptr), SdkStatus_InvalidArgument);
}

}  // namespace
