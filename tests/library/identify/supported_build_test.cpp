/*
 * Checks isKnownBuild, which compares an identified record with the HALVORNE_SUPPORTED_BUILD
 * setting written as "size:digest". A fixed record of 4096 bytes and a fixed digest is matched
 * against exact, case-changed and malformed values, and only exact matches of both parts count.
 * With no setting, the default build matches neither an empty file nor the fixed record.
 */
#include "crafted_executables.h"
#include "identify/supported_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace halvorne::test {
namespace {

// 64 hex digits, mixing letters and numbers so that case handling matters.
constexpr char digest[] = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";

SdkBinaryInfo identified(std::uint64_t fileSize, const char* hex) {
    // Value-initialized, so sha256Hex[64] stays NUL after the 64 digits are copied in.
    SdkBinaryInfo info{};
    info.size = sizeof info;
    info.fileSize = fileSize;
    std::memcpy(info.sha256Hex, hex, 64);
    return info;
}

TEST(SupportedBuild, OnlyAWellFormedOverrideNamingBothSizeAndDigestMakesAFileKnown) {
    struct Case {
        const char* name;
        std::string value;
        bool known;
    };
    const std::string hex = digest;
    std::string lower = hex;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "size too large" is 2^64, one past the largest 64-bit size, so it must not wrap around to a
    // small value.
    const Case cases[] = {
        {"exact", "4096:" + hex, true},
        {"lower-case digits", "4096:" + lower, true},
        {"leading zeros in the size", "0004096:" + hex, true},
        {"other size", "4097:" + hex, false},
        {"other digest", "4096:" + hex.substr(0, 63) + "0", false},
        {"63 digits", "4096:" + hex.substr(0, 63), false},
        {"65 digits", "4096:" + hex + "0", false},
        {"non-hex digit", "4096:" + hex.substr(0, 63) + "G", false},
        {"no size", ":" + hex, false},
        {"negative size", "-4096:" + hex, false},
        {"size too large", "18446744073709551616:" + hex, false},
        {"other separator", "4096;" + hex, false},
        {"spaces", "4096: " + hex.substr(1), false},
        {"empty", "", false},
    };
    const SdkBinaryInfo info = identified(4096, digest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv override("HALVORNE_SUPPORTED_BUILD", &c.value);
        EXPECT_EQ(isKnownBuild(info), c.known);
    }
}

TEST(SupportedBuild, TheDefaultBuildMatchesNoRealFile) {
    ScopedEnv noOverride("HALVORNE_SUPPORTED_BUILD", nullptr);
    const Bytes empty;
    const std::string emptyDigest = referenceSha256Hex(empty);
    // Unset, even the digest of an empty file with size 0 is not a known build.
    EXPECT_FALSE(isKnownBuild(identified(0, emptyDigest.c_str())));
    EXPECT_FALSE(isKnownBuild(identified(4096, digest)));
}

}  // namespace
}  // namespace halvorne::test
