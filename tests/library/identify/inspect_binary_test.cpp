/*
 * Drives QuarroInternal_InspectBinary through the public entry point on crafted images written to
 * a scratch folder, and on the running test program. Each case starts from a record filled with
 * 0xAB apart from its correct size field, so any byte the call leaves unwritten shows up.
 * Malformed images must give SdkStatus_InvalidBinary, and files that cannot be opened must give
 * SdkStatus_AccessFailed; in both cases the record is cleared except its size. Well-formed 64-bit
 * x86-64 images give their byte count and an upper-case SHA-256. A record of the wrong size, or a
 * null record, is refused and left as it was.
 */
#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "running_program.h"
#include "binary_info_checks.h"
#include "sdk_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace halvorne::test {
namespace {

// The 0xAB fill makes a field that the call neither writes nor clears differ from zero and from
// any real result. Only size is set correctly, so each test varies just the thing it checks.
SdkBinaryInfo dirtyRecord() {
    SdkBinaryInfo info;
    std::memset(&info, 0xAB, sizeof info);
    info.size = sizeof info;
    return info;
}

SdkStatus inspect(const std::filesystem::path& path, SdkBinaryInfo& info) {
    // sdkPath converts the filesystem path to the SDK's path character type; the temporary stays
    // alive until the call returns.
    return QuarroInternal_InspectBinary(sdkPath(path).c_str(), &info);
}

class InspectBinary : public ::testing::Test {
protected:
    // No stray override from the environment may make a crafted file "known".
    ScopedEnv noOverride{"HALVORNE_SUPPORTED_BUILD", nullptr};
    // Each test gets its own folder, so files written by one test are never seen by another.
    ScratchDir dir;
};

TEST_F(InspectBinary, RejectsEveryMalformedImageWithInvalidBinary) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Each maker starts from a valid PE32+ image with e_lfanew 64 and breaks one thing, or builds
    // an ELF image the platform must not accept.
    const Case cases[] = {
        {"PE32 optional header",
         [] {
             auto b = pe32PlusImage();
             // 64 + 24 is the optional header magic: after the 4-byte PE signature and the 20-byte
             // file header at e_lfanew 64.
             putU16(b, 64 + 24, 0x10B);
             return b;
         }},
        {"x86 machine",
         [] {
             auto b = pe32PlusImage();
             // 64 + 4 is the machine field, right after the PE signature.
             putU16(b, 64 + 4, 0x14C);
             return b;
         }},
        {"optional header size 239",
         [] {
             auto b = pe32PlusImage();
             // 64 + 20 is the optional header size; 239 is one byte under the 240 that, with the
             // signature and file header, make up the 264 bytes read at e_lfanew.
             putU16(b, 64 + 20, 239);
             return b;
         }},
        {"e_lfanew 63", [] { return pe32PlusImage(63); }},
        {"negative e_lfanew", [] { return pe32PlusImage(-64); }},
        {"e_lfanew far past the end", [] { return pe32PlusImage(0x7FFFFFF0); }},
        {"shorter than e_lfanew + 264", [] { return pe32PlusImage(128, 128 + 263); }},
        {"63 bytes",
         [] {
             auto b = pe32PlusImage();
             // One byte short of the 64-byte DOS header, which holds e_lfanew.
             b.resize(63);
             return b;
         }},
        {"empty", [] { return Bytes{}; }},
        {"no DOS signature",
         [] {
             auto b = pe32PlusImage();
             // Changes the second byte of the two-byte DOS signature.
             b[1] = 'X';
             return b;
         }},
        {"no PE signature",
         [] {
             auto b = pe32PlusImage();
             // The PE signature ends in two zero bytes; a 1 in its third byte breaks it.
             b[64 + 2] = 1;
             return b;
         }},
        {"ELF32", [] { return elfImage(1, 1, 2, 62); }},
        {"ELF for AArch64", [] { return elfImage(2, 1, 2, 183); }},
        {"big-endian ELF", [] { return elfImage(2, 2, 2, 62); }},
        {"relocatable ELF", [] { return elfImage(2, 1, 1, 62); }},
        {"ELF header cut short",
         [] {
             auto b = elfImage(2, 1, 2, 62);
             // 40 bytes is shorter than the 64-byte ELF64 header.
             b.resize(40);
             return b;
         }},
#ifdef _WIN32
        // Windows runs PE32+ images only.
        {"ELF64 executable", [] { return elfImage(2, 1, 2, 62); }},
        {"ELF64 position-independent executable", [] { return elfImage(2, 1, 3, 62); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkBinaryInfo info = dirtyRecord();
        // Every case writes to the same name, so each call sees only that case's bytes.
        EXPECT_EQ(inspect(dir.write("image", c.make()), info), SdkStatus_InvalidBinary);
        // A failed inspection must not leave any dirtied byte or partial result behind.
        EXPECT_TRUE(isZeroBesideSize(info));
    }
}

TEST_F(InspectBinary, AcceptsEverySixtyFourBitX8664ImageWithItsSizeAndDigest) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    const Case cases[] = {
        {"PE32+", [] { return pe32PlusImage(); }},
        {"PE32+ ending exactly at e_lfanew + 264", [] { return pe32PlusImage(128, 128 + 264); }},
        {"PE32+ larger optional header",
         [] {
             auto b = pe32PlusImage();
             // 0xF0 + 16 is 256: an optional header larger than 240 bytes is still accepted.
             putU16(b, 64 + 20, 0xF0 + 16);
             return b;
         }},
        {"PE32+ spanning several hash chunks", [] { return pe32PlusImage(64, 3 * 65536 + 17); }},
        {"PE32+ of exactly one hash chunk", [] { return pe32PlusImage(64, 65536); }},
#ifndef _WIN32
        {"ELF64 executable", [] { return elfImage(2, 1, 2, 62); }},
        {"ELF64 position-independent executable", [] { return elfImage(2, 1, 3, 62); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        SdkBinaryInfo info = dirtyRecord();
        // ASSERT here ends the whole test at the first case that fails, since the later checks
        // read the result.
        ASSERT_EQ(inspect(dir.write("image", bytes), info), SdkStatus_Ok);
        EXPECT_EQ(info.size, sizeof info);
        // The fixture has cleared the override, so no crafted file matches a supported build.
        EXPECT_EQ(info.known, 0u);
        EXPECT_EQ(info.fileSize, bytes.size());
        EXPECT_EQ(std::string(info.sha256Hex, 64), referenceSha256Hex(bytes));
        // The 64 hex digits are followed by a NUL at index 64.
        EXPECT_EQ(info.sha256Hex[64], '\0');
        // The reserved bytes started at 0xAB and must be zeroed on success.
        for (std::uint8_t reserved : info.reserved) {
            EXPECT_EQ(reserved, 0);
        }
    }
}

TEST_F(InspectBinary, TheSupportedBuildIsKnown) {
    const Bytes bytes = pe32PlusImage();
    const auto file = dir.write("game.exe", bytes);
    std::string digest = referenceSha256Hex(bytes);
    // The override is given in lower case while the result is in upper case, so the match must
    // ignore case.
    for (char& c : digest) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string supported = std::to_string(bytes.size()) + ":" + digest;
    ScopedEnv override("HALVORNE_SUPPORTED_BUILD", &supported);

    SdkBinaryInfo info = dirtyRecord();
    ASSERT_EQ(inspect(file, info), SdkStatus_Ok);
    EXPECT_EQ(info.known, 1u);
    EXPECT_EQ(std::string(info.sha256Hex), referenceSha256Hex(bytes))
        << "digest is written in upper case";
}

TEST_F(InspectBinary, FilesThatCannotBeOpenedGiveAccessFailed) {
    struct Case {
        const char* name;
        std::filesystem::path path;
    };
    // Neither the missing file nor the folder can be opened as a file, so both fail before any
    // header is read.
    const Case cases[] = {
        {"missing file", dir.path() / "missing.exe"},
        {"a folder", dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkBinaryInfo info = dirtyRecord();
        EXPECT_EQ(inspect(c.path, info), SdkStatus_AccessFailed);
        EXPECT_TRUE(isZeroBesideSize(info));
    }
}

TEST_F(InspectBinary, AnEmptyOrNullPathIsAnInvalidArgument) {
    const SdkPathChar empty[] = {0};
    for (const SdkPathChar* path : {static_cast<const SdkPathChar*>(nullptr), empty}) {
        SCOPED_TRACE(path == nullptr ? "null" : "empty");
        SdkBinaryInfo info = dirtyRecord();
        EXPECT_EQ(QuarroInternal_InspectBinary(path, &info), SdkStatus_InvalidArgument);
        EXPECT_TRUE(isZeroBesideSize(info));
    }
}

TEST_F(InspectBinary, ARecordOfTheWrongSizeIsRefusedUntouched) {
    const auto file = dir.write("image", pe32PlusImage());
    const auto path = sdkPath(file);
    // Each wrong size, zero included, must fail before anything is written: the bytewise compare
    // with the copy taken before the call checks the whole record.
    for (std::uint32_t size : {0u, 87u, 89u}) {
        SCOPED_TRACE(size);
        SdkBinaryInfo info = dirtyRecord();
        info.size = size;
        const SdkBinaryInfo before = info;
        EXPECT_EQ(QuarroInternal_InspectBinary(path.c_str(), &info), SdkStatus_InvalidArgument);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    }
    // A null record has no size to check and is refused too.
    EXPECT_EQ(QuarroInternal_InspectBinary(path.c_str(), nullptr), SdkStatus_InvalidArgument);
}

TEST_F(InspectBinary, IdentifiesTheRunningTestProgram) {
    const std::filesystem::path self = runningProgramPath();
    SdkBinaryInfo info = dirtyRecord();
    ASSERT_EQ(inspect(self, info), SdkStatus_Ok);
    // A real executable of this platform must be accepted, with the size the filesystem reports.
    EXPECT_EQ(info.fileSize, std::filesystem::file_size(self));
}

}  // namespace
}  // namespace halvorne::test
