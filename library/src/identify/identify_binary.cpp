#include "identify/identify_binary.h"

#include <cstring>
#include <memory>
#include <new>

#include "identify/executable_header.h"
#include "identify/supported_build.h"

namespace halvorne {

namespace {

constexpr std::size_t chunkSize = 65536;

void writeUpperHex(const platform::Sha256Digest& digest, char* out) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < digest.size(); ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0x0F];
    }
}

SdkStatus hashWholeFile(platform::ReadOnlyFile& file, platform::Sha256& hash,
                        std::uint64_t fileSize, SdkBinaryInfo& info) {
    if (!hash.start()) {
        return SdkStatus_InternalError;
    }
    if (!file.seek(0)) {
        return SdkStatus_AccessFailed;
    }
    const std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkSize]);
    if (!chunk) {
        return SdkStatus_InternalError;
    }
    std::uint64_t total = 0;
    for (;;) {
        std::size_t got = 0;
        if (!file.read(chunk.get(), chunkSize, got)) {
            return SdkStatus_AccessFailed;
        }
        if (got == 0) {
            break;
        }
        if (!hash.add(chunk.get(), got)) {
            return SdkStatus_InternalError;
        }
        total += got;
    }
    // The file changed while it was read: the digest would describe no version of it.
    if (total != fileSize) {
        return SdkStatus_AccessFailed;
    }
    platform::Sha256Digest digest{};
    if (!hash.finish(digest)) {
        return SdkStatus_InternalError;
    }
    writeUpperHex(digest, info.sha256Hex);
    info.fileSize = total;
    return SdkStatus_Ok;
}

}  // namespace

SdkStatus identifyBinary(const SdkPathChar* path, SdkBinaryInfo& info) noexcept {
    platform::ReadOnlyFile file;
    platform::Sha256 hash;
    return identifyBinary(path, info, file, hash);
}

SdkStatus identifyBinary(const SdkPathChar* path, SdkBinaryInfo& info, platform::ReadOnlyFile& file,
                         platform::Sha256& hash) noexcept {
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (path == nullptr || path[0] == 0) {
        return SdkStatus_InvalidArgument;
    }
    std::uint64_t fileSize = 0;
    if (!file.open(path) || !file.size(fileSize)) {
        return SdkStatus_AccessFailed;
    }
    if (const SdkStatus header = checkExecutableHeader(file, fileSize); header != SdkStatus_Ok) {
        return header;
    }
    if (const SdkStatus hashed = hashWholeFile(file, hash, fileSize, info);
        hashed != SdkStatus_Ok) {
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        return hashed;
    }
    info.known = isKnownBuild(info) ? 1 : 0;
    return SdkStatus_Ok;
}

}  // namespace halvorne
