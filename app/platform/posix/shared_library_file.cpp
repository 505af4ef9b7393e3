#include "shared_library_file.h"

#include <QFile>

#include <elf.h>

#include <cstdint>
#include <cstring>

namespace quarro {

namespace {

static_assert(sizeof(void*) == 8, "the program loads 64-bit ELF libraries only");

#if defined(__x86_64__)
constexpr Elf64_Half nativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half nativeMachine = EM_AARCH64;
#else
#error "no ELF machine number is known for this processor"
#endif

constexpr unsigned char nativeByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

bool isNativeSharedObject(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == nativeByteOrder &&
           header.e_ident[EI_VERSION] == EV_CURRENT && header.e_type == ET_DYN &&
           header.e_machine == nativeMachine && header.e_phentsize == sizeof(Elf64_Phdr) &&
           header.e_phnum > 0;
}

// Offsets and sizes come from the file: an end is computed only when it cannot overflow.
bool liesWithin(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
    return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

QString sharedLibraryFileProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const auto fileSize = static_cast<std::uint64_t>(file.size());
    const QString notALibrary = QStringLiteral("not a shared library for this platform");

    Elf64_Ehdr header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header ||
        !isNativeSharedObject(header))
        return notALibrary;
    const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (!liesWithin(header.e_phoff, tableSize, fileSize) ||
        !file.seek(static_cast<qint64>(header.e_phoff)))
        return notALibrary;

    const QString cut = QStringLiteral("incomplete file: a loadable segment lies beyond its end");
    for (Elf64_Half index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != sizeof segment)
            return cut;
        if (segment.p_type == PT_LOAD && !liesWithin(segment.p_offset, segment.p_filesz, fileSize))
            return cut;
    }
    return {};
}

}  // namespace quarro
