// Every way an identification can fail, each step of the file and the hash provider made to fail
// alone on an image that otherwise identifies, and the status each gives: a header that cannot
// be read whole is an invalid binary, a file that cannot be read whole for its digest is an
// access failure.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "identify/identify_binary.h"
#include "binary_info_checks.h"
#include "sdk_path.h"

namespace halvorne::test {
namespace {

// The steps of identification that can fail, in the order it takes them.
enum class Step { open, size, seek, read, hashStart, hashAdd, hashFinish };

enum class Fault {
    fails,
    comesShort,  // a read: a byte fewer than asked
    growsByOne,  // the size: one byte more than the file holds, as a file written meanwhile
    shrinksByOne,
};

// One call of one step goes wrong: the call-th (from 1) of that step.
struct FaultAt {
    Step step;
    int call = 1;
    Fault fault = Fault::fails;
};

// Counts the calls of each step and tells whether the one to go wrong has come.
class FaultPlan {
public:
    explicit FaultPlan(std::optional<FaultAt> at) : at_(at) {}

    std::optional<Fault> call(Step step) {
        const int made = ++calls_[step];
        if (!at_ || at_->step != step || at_->call != made) return std::nullopt;
        came_ = true;
        return at_->fault;
    }
    // Whether the call to go wrong was made.
    bool came() const { return came_; }

private:
    std::optional<FaultAt> at_;
    std::map<Step, int> calls_;
    bool came_ = false;
};

class FaultyFile : public platform::ReadOnlyFile {
public:
    explicit FaultyFile(FaultPlan& plan) : plan_(plan) {}

    bool open(const SdkPathChar* path) noexcept override {
        return !plan_.call(Step::open) && ReadOnlyFile::open(path);
    }
    bool size(std::uint64_t& bytes) const noexcept override {
        const std::optional<Fault> fault = plan_.call(Step::size);
        if (fault == Fault::fails || !ReadOnlyFile::size(bytes)) return false;
        if (fault == Fault::growsByOne) ++bytes;
        if (fault == Fault::shrinksByOne) --bytes;
        return true;
    }
    bool seek(std::uint64_t offset) noexcept override {
        return !plan_.call(Step::seek) && ReadOnlyFile::seek(offset);
    }
    bool read(void* buffer, std::size_t capacity, std::size_t& bytesRead) noexcept override {
        const std::optional<Fault> fault = plan_.call(Step::read);
        if (fault == Fault::fails) return false;
        return ReadOnlyFile::read(buffer, fault == Fault::comesShort ? capacity - 1 : capacity,
                                  bytesRead);
    }

private:
    FaultPlan& plan_;
};

class FaultyHash : public platform::Sha256 {
public:
    explicit FaultyHash(FaultPlan& plan) : plan_(plan) {}

    bool start() noexcept override { return !plan_.call(Step::hashStart) && Sha256::start(); }
    bool add(const void* bytes, std::size_t length) noexcept override {
        return !plan_.call(Step::hashAdd) && Sha256::add(bytes, length);
    }
    bool finish(platform::Sha256Digest& digest) noexcept override {
        return !plan_.call(Step::hashFinish) && Sha256::finish(digest);
    }

private:
    FaultPlan& plan_;
};

// Which path the identification is asked for.
enum class Path { file, none, empty };

// A PE32+ image read in several chunks for its digest. Its calls, in order: open, size; seek 1
// and read 1 (the first 64 bytes), seek 2 and read 2 (the 264 bytes at e_lfanew); hashStart;
// seek 3 (back to the start); reads 3 to 6 for the digest, read 7 finding the end, each chunk
// added (hashAdd 1 to 4); hashFinish.
Bytes image() { return pe32PlusImage(64, 3 * 65536 + 17); }

TEST(IdentifyFailures, EachRowOfTheTableGivesItsStatus) {
    struct Case {
        const char* row;
        const char* what;
        std::optional<FaultAt> fault;
        SdkStatus status;
        Bytes bytes = image();
        Path path = Path::file;
    };
    const Bytes x86 = [] {
        Bytes b = image();
        putU16(b, 64 + 4, 0x14C);
        return b;
    }();
    const Case cases[] = {
        {"identified", "nothing fails", std::nullopt, SdkStatus_Ok},
        {"path NULL or empty", "NULL", std::nullopt, SdkStatus_InvalidArgument, image(),
         Path::none},
        {"path NULL or empty", "empty", std::nullopt, SdkStatus_InvalidArgument, image(),
         Path::empty},
        {"file cannot be opened or sized", "open fails", FaultAt{Step::open},
         SdkStatus_AccessFailed},
        {"file cannot be opened or sized", "size fails", FaultAt{Step::size},
         SdkStatus_AccessFailed},
        {"not a PE32+ x86-64 image", "machine x86", std::nullopt, SdkStatus_InvalidBinary, x86},
        {"a header read fails or is short", "move to the start fails", FaultAt{Step::seek, 1},
         SdkStatus_InvalidBinary},
        {"a header read fails or is short", "first 64 bytes fail", FaultAt{Step::read, 1},
         SdkStatus_InvalidBinary},
        {"a header read fails or is short", "first 64 bytes come short",
         FaultAt{Step::read, 1, Fault::comesShort}, SdkStatus_InvalidBinary},
        {"a header read fails or is short", "move to e_lfanew fails", FaultAt{Step::seek, 2},
         SdkStatus_InvalidBinary},
        {"a header read fails or is short", "NT headers fail", FaultAt{Step::read, 2},
         SdkStatus_InvalidBinary},
        {"a header read fails or is short", "NT headers come short",
         FaultAt{Step::read, 2, Fault::comesShort}, SdkStatus_InvalidBinary},
        {"hash provider fails", "provider or hash object", FaultAt{Step::hashStart},
         SdkStatus_InternalError},
        {"hash provider fails", "hashing the first chunk", FaultAt{Step::hashAdd, 1},
         SdkStatus_InternalError},
        {"hash provider fails", "hashing a later chunk", FaultAt{Step::hashAdd, 3},
         SdkStatus_InternalError},
        {"hash provider fails", "finishing", FaultAt{Step::hashFinish}, SdkStatus_InternalError},
        {"reading for the hash fails", "rewinding", FaultAt{Step::seek, 3}, SdkStatus_AccessFailed},
        {"reading for the hash fails", "the first chunk", FaultAt{Step::read, 3},
         SdkStatus_AccessFailed},
        {"reading for the hash fails", "a later chunk", FaultAt{Step::read, 5},
         SdkStatus_AccessFailed},
        {"reading for the hash fails", "finding the end", FaultAt{Step::read, 7},
         SdkStatus_AccessFailed},
        {"hashed length differs from the size", "the file grew",
         FaultAt{Step::size, 1, Fault::growsByOne}, SdkStatus_AccessFailed},
        {"hashed length differs from the size", "the file shrank",
         FaultAt{Step::size, 1, Fault::shrinksByOne}, SdkStatus_AccessFailed},
    };
    const ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + ": " + c.what);
        const auto file = sdkPath(dir.write("image.exe", c.bytes));
        const SdkPathChar empty[] = {0};
        const SdkPathChar* const paths[] = {file.c_str(), nullptr, empty};
        FaultPlan plan(c.fault);
        FaultyFile faultyFile(plan);
        FaultyHash hash(plan);
        SdkBinaryInfo info;
        std::memset(&info, 0xAB, sizeof info);
        const SdkStatus status =
            identifyBinary(paths[static_cast<int>(c.path)], info, faultyFile, hash);
        EXPECT_EQ(status, c.status);
        if (c.status == SdkStatus_Ok) {
            EXPECT_EQ(info.fileSize, c.bytes.size());
            EXPECT_EQ(std::string(info.sha256Hex, 64), referenceSha256Hex(c.bytes));
        } else {
            EXPECT_TRUE(isZeroBesideSize(info));
        }
        EXPECT_EQ(plan.came(), c.fault.has_value()) << "the step to fail was reached";
    }
}

}  // namespace
}  // namespace halvorne::test
