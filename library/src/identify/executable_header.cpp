#include "identify/executable_header.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace halvorne {

namespace {

constexpr std::size_t dosHeaderSize = 64;
constexpr std::size_t ntHeadersRead = 264;
constexpr std::size_t ntHeadersOffsetField = 60;
constexpr std::uint16_t machineX8664 = 0x8664;
constexpr std::uint16_t optionalMagicPe32Plus = 0x20B;
constexpr std::uint16_t smallestOptionalHeader = 240;

template <typename T, std::size_t N>
T fieldAt(const std::array<std::uint8_t, N>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <std::size_t N>
bool readExactly(platform::ReadOnlyFile& file, std::uint64_t offset,
                 std::array<std::uint8_t, N>& bytes) {
    std::size_t got = 0;
    return file.seek(offset) && file.read(bytes.data(), N, got) && got == N;
}

bool isPe32PlusX8664(platform::ReadOnlyFile& file, std::uint64_t fileSize,
                     const std::array<std::uint8_t, dosHeaderSize>& dos) {
    if (dos[0] != 0x4D || dos[1] != 0x5A) {
        return false;
    }
    const auto ntOffset = fieldAt<std::int32_t>(dos, ntHeadersOffsetField);
    if (ntOffset < static_cast<std::int32_t>(dosHeaderSize) ||
        static_cast<std::uint64_t>(ntOffset) + (ntHeadersRead - 1) >= fileSize) {
        return false;
    }
    std::array<std::uint8_t, ntHeadersRead> nt{};
    if (!readExactly(file, static_cast<std::uint64_t>(ntOffset), nt)) {
        return false;
    }
    return nt[0] == 'P' && nt[1] == 'E' && nt[2] == 0 && nt[3] == 0 &&
           fieldAt<std::uint16_t>(nt, 4) == machineX8664 &&
           fieldAt<std::uint16_t>(nt, 24) == optionalMagicPe32Plus &&
           fieldAt<std::uint16_t>(nt, 20) >= smallestOptionalHeader;
}

#ifdef HALVORNE_ACCEPT_ELF_IMAGES
constexpr std::uint8_t elfClass64 = 2;
constexpr std::uint8_t elfLittleEndian = 1;
constexpr std::uint16_t elfExecutable = 2;
constexpr std::uint16_t elfSharedObject = 3;
constexpr std::uint16_t elfMachineX8664 = 62;

bool isElf64X8664(const std::array<std::uint8_t, dosHeaderSize>& header) {
    if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
        header[4] != elfClass64 || header[5] != elfLittleEndian) {
        return false;
    }
    const auto type = fieldAt<std::uint16_t>(header, 16);
    return (type == elfExecutable || type == elfSharedObject) &&
           fieldAt<std::uint16_t>(header, 18) == elfMachineX8664;
}
#endif

}  // namespace

SdkStatus checkExecutableHeader(platform::ReadOnlyFile& file, std::uint64_t fileSize) noexcept {
    std::array<std::uint8_t, dosHeaderSize> header{};
    if (!readExactly(file, 0, header)) {
        return SdkStatus_InvalidBinary;
    }
#ifdef HALVORNE_ACCEPT_ELF_IMAGES
    if (isElf64X8664(header)) {
        return SdkStatus_Ok;
    }
#endif
    return isPe32PlusX8664(file, fileSize, header) ? SdkStatus_Ok : SdkStatus_InvalidBinary;
}

}  // namespace halvorne
