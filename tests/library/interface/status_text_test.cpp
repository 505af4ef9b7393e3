/*
 * Checks QuarroInternal_StatusString: every defined status maps to its fixed text, and every other
 * value, up to UINT32_MAX, maps to "Unknown status" rather than null. The returned pointer must
 * stay the same between calls.
 */
#include "HalvorneSDK.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(StatusString, EveryStatusHasItsFixedText) {
    struct Case {
        SdkStatus status;
        const char* text;
    };
    const Case cases[] = {
        {SdkStatus_Ok, "OK"},
        {SdkStatus_InvalidArgument, "Invalid argument or ABI version"},
        {SdkStatus_AccessFailed, "Process or file access failed"},
        {SdkStatus_InvalidBinary, "Invalid binary"},
        {SdkStatus_AlreadyInitialized, "Already initialized"},
        {SdkStatus_HooksUnavailable, "Hooks unavailable"},
        {SdkStatus_InternalError, "Internal error"},
        {SdkStatus_UnsupportedBinary, "Unsupported game binary"},
        {SdkStatus_DataUnavailable, "Game data unavailable or changed; retry later"},
        {SdkStatus_InvalidHandle, "Invalid or released handle"},
        {SdkStatus_BufferTooSmall, "Buffer too small"},
        {SdkStatus_ProcessExited, "Process exited; open a new session"},
        {SdkStatus_ResourceLimit, "Resource limit; release handles"},
        {13, "Unknown status"},
        {0x80000000u, "Unknown status"},
        {UINT32_MAX, "Unknown status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const char* text = QuarroInternal_StatusString(c.status);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.text);
    }
}

TEST(StatusString, TextsAreStableAcrossCalls) {
    // Callers keep the pointer; it must keep naming the same static text.
    const char* first = QuarroInternal_StatusString(SdkStatus_BufferTooSmall);
    QuarroInternal_StatusString(SdkStatus_Ok);
    // Pointer equality, not just equal text: the string is static and not rebuilt per call.
    EXPECT_EQ(first, QuarroInternal_StatusString(SdkStatus_BufferTooSmall));
}

}  // namespace
