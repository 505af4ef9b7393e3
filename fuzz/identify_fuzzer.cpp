// Identification of an executable whose file holds the fuzzer's input: whatever the header says,
// the answer is "identified" or "invalid binary", never a crash or a read outside the file, and
// the record matches the answer.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HalvorneSDK.h"
#include "identify/identify_binary.h"
#include "platform/wide_text.h"

namespace {

// One in-memory file for the whole run, rewritten for every input.
class InputFile {
public:
    InputFile() : fd_(memfd_create("fuzzed-executable", 0)) {
        if (fd_ < 0) std::abort();
        path_ = halvorne::platform::utf8ToWide("/proc/self/fd/" + std::to_string(fd_));
    }

    const char16_t* holding(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0 ||
            (size > 0 && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
            std::abort();
        }
        return path_.c_str();
    }

private:
    int fd_;
    std::u16string path_;
};

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool zeroFrom(const SdkBinaryInfo& info, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
    return std::all_of(bytes + offset, bytes + sizeof info, [](std::uint8_t b) { return b == 0; });
}

// A refused file leaves zeros behind its size; an identified one its exact size and digest.
bool recordMatches(SdkStatus status, const SdkBinaryInfo& info, std::size_t size) {
    if (info.size != sizeof info) return false;
    if (status == SdkStatus_InvalidBinary) return zeroFrom(info, offsetof(SdkBinaryInfo, known));
    return status == SdkStatus_Ok && info.fileSize == size &&
           std::all_of(info.sha256Hex, info.sha256Hex + 64, isUpperHex) &&
           zeroFrom(info, offsetof(SdkBinaryInfo, sha256Hex) + 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    SdkBinaryInfo info{};
    info.size = sizeof info;
    const SdkStatus status = halvorne::identifyBinary(file.holding(data, size), info);
    if (!recordMatches(status, info, size)) std::abort();
    return 0;
}
