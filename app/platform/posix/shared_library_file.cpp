#include "platform/shared_library_file.h"

#include "platform/posix/elf_bounds.h"
#include "platform/posix/elf_dynamic_section.h"

#include <QFile>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Opens `path` for reading as a regular file only, without waiting: opening a FIFO for reading
// blocks until a writer comes, and a device has no end. The type is asked of the opened file,
// so that nothing can be put in the file's place between the question and the reading.
QString openRegularFile(const QString& path, QFile& file) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return qt_error_string(errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return QStringLiteral("not a regular file");
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return {};
}

}  // namespace

QString sharedLibraryFileProblem(const QString& path) {
    QFile file;
    if (const QString problem = openRegularFile(path, file); !problem.isEmpty()) return problem;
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
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    for (Elf64_Phdr& segment : segments) {
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != sizeof segment)
            return cut;
        if (segment.p_type == PT_LOAD && !liesWithin(segment.p_offset, segment.p_filesz, fileSize))
            return cut;
    }
    return dynamicSectionProblem(file, segments);
}

}  // namespace quarro
