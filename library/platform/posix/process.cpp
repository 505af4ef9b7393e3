#include "platform/process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <limits>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/wide_text.h"
#include "reader_thread.h"

namespace halvorne::platform {

namespace {

bool readLink(const std::string& link, std::string& target) {
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The lowest start address among the mappings of one file in a /proc/<pid>/maps listing.
bool lowestMappingOf(std::istream& maps, const std::string& file, std::uint64_t& base) {
    bool found = false;
    std::string line;
    while (std::getline(maps, line)) {
        // "start-end perms offset dev inode   pathname"; the path is everything after the
        // fifth field, so a path with spaces stays whole.
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode;
        if (!(fields >> range >> perms >> offset >> device >> inode)) {
            continue;
        }
        std::string path;
        std::getline(fields >> std::ws, path);
        if (path != file) {
            continue;
        }
        const std::uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        if (!found || start < base) {
            base = start;
            found = true;
        }
    }
    return found;
}

// Whether the pidfd reports the end of its process: it becomes readable then, and a zero
// time-out makes poll a test. A signal that interrupts the test asks for another. Any other
// failure counts as the end: only the pidfd vouches that the id still names our process, and a
// false end only costs the caller a new session, whereas a false life would pass off another
// process's memory as our process's.
bool endReported(std::intptr_t pidfd) noexcept {
    pollfd ready{static_cast<int>(pidfd), POLLIN, 0};
    int answer = 0;
    do {
        answer = poll(&ready, 1, 0);
    } while (answer < 0 && errno == EINTR);
    return answer != 0;
}

}  // namespace

Process::~Process() {
    if (native_ >= 0) {
        close(static_cast<int>(native_));
    }
    if (readerEntry_ >= 0) {
        close(static_cast<int>(readerEntry_));
    }
}

bool Process::open(std::uint32_t processId) noexcept {
    if (processId == 0 ||
        processId > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    // A pidfd stays bound to the process it was opened on, even once the id is reused.
    const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u);
    if (fd < 0) {
        return false;
    }
    native_ = fd;
    id_ = processId;
    reader_ = processId;
    return true;
}

bool Process::imagePath(PathText& path) const {
    if (native_ < 0) {
        return false;
    }
    ReaderThread reader(id_, reader_, readerEntry_);
    std::string target;
    if (!reader.lookUp([&] { return readLink(reader.entryPath("exe"), target); }) || hasEnded()) {
        return false;
    }
    path = utf8ToWide(target);
    return !path.empty();
}

bool Process::moduleBase(std::uint64_t& base) const noexcept {
    if (native_ < 0) {
        return false;
    }
    try {
        ReaderThread reader(id_, reader_, readerEntry_);
        return reader.lookUp([&] {
            std::string image;
            std::ifstream maps(reader.entryPath("maps"));
            return readLink(reader.entryPath("exe"), image) && maps &&
                   lowestMappingOf(maps, image, base);
        }) && !hasEnded();
    } catch (...) {
        return false;
    }
}

bool Process::hasEnded() const noexcept {
    if (native_ < 0) {
        return true;
    }
    // An ending process gives up its memory first and tells its pidfd only once the memory is
    // torn down, which takes a tenth of a second and more for a large game: meanwhile every
    // read fails, and the memory test tells the end. The memory is the process's, not its
    // first thread's: that thread may end while others run on. Should the process end and its
    // id be taken by another one between the two tests, that other process answers as a living
    // one: the memory test can miss an end, never invent one.
    return endReported(native_) ||
           ReaderThread(id_, reader_, readerEntry_).settle() == Memory::Gone;
}

bool Process::read(std::uint64_t address, void* destination, std::uint64_t size) const noexcept {
    if (native_ < 0 || size > static_cast<std::uint64_t>(std::numeric_limits<ssize_t>::max())) {
        return false;
    }
    iovec local{destination, static_cast<std::size_t>(size)};
    iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)),
                 static_cast<std::size_t>(size)};
    // The read goes by id. Through the first thread it named our process only if the process
    // is still alive after it, which the caller tests once after all of its reads (hasEnded);
    // through any other, the thread itself is tested after the read.
    const ssize_t got = ReaderThread(id_, reader_, readerEntry_).read(&local, 1, &remote, 1);
    return got >= 0 && static_cast<std::uint64_t>(got) == size;
}

namespace {

// The most ranges one process_vm_readv takes on each side (UIO_MAXIOV).
constexpr std::size_t kMostRangesPerCall = 1024;
using Ranges = std::array<iovec, kMostRangesPerCall>;

// Adds a range to one side of a call, as part of the last range when it continues it; false
// when the side has no room left for another range.
bool addRange(Ranges& ranges, std::size_t& count, void* base, std::uint64_t size) {
    if (size == 0) {
        return true;
    }
    if (count > 0) {
        iovec& last = ranges[count - 1];
        if (static_cast<char*>(last.iov_base) + last.iov_len == base) {
            last.iov_len += static_cast<std::size_t>(size);
            return true;
        }
    }
    if (count == ranges.size()) {
        return false;
    }
    ranges[count++] = iovec{base, static_cast<std::size_t>(size)};
    return true;
}

bool continues(const Ranges& ranges, std::size_t count, const void* base) {
    return count > 0 &&
           static_cast<const char*>(ranges[count - 1].iov_base) + ranges[count - 1].iov_len == base;
}

}  // namespace

bool Process::read(ReadBlock* blocks, std::size_t count) const noexcept {
    constexpr auto kMostBytesPerCall =
        static_cast<std::uint64_t>(std::numeric_limits<ssize_t>::max());
    ReaderThread reader(id_, reader_, readerEntry_);
    Ranges local;
    Ranges remote;
    bool all = true;
    std::size_t next = 0;
    while (next < count) {
        // One call for as many of the next blocks as it takes, blocks that follow each other
        // in memory joined into one range; the bytes it answers cover whole blocks from the
        // first on, and the block where they end was not read whole.
        const std::size_t first = next;
        std::uint64_t bytes = 0;
        std::size_t localCount = 0;
        std::size_t remoteCount = 0;
        while (next < count && blocks[next].size <= kMostBytesPerCall - bytes) {
            const ReadBlock& block = blocks[next];
            void* source = reinterpret_cast<void*>(static_cast<std::uintptr_t>(block.address));
            const bool room =
                block.size == 0 ||
                ((localCount < kMostRangesPerCall ||
                  continues(local, localCount, block.destination)) &&
                 (remoteCount < kMostRangesPerCall || continues(remote, remoteCount, source)));
            if (!room) {
                break;
            }
            addRange(local, localCount, block.destination, block.size);
            addRange(remote, remoteCount, source, block.size);
            bytes += block.size;
            ++next;
        }
        const std::size_t taken = next - first;
        ssize_t got = -1;
        if (native_ >= 0 && taken > 0) {
            got = remoteCount == 0
                      ? 0
                      : reader.read(local.data(), localCount, remote.data(), remoteCount);
        }
        std::uint64_t covered = got < 0 ? 0 : static_cast<std::uint64_t>(got);
        for (std::size_t i = first; i < first + std::max<std::size_t>(taken, 1); ++i) {
            blocks[i].done = covered >= blocks[i].size && (got >= 0 || blocks[i].size == 0);
            if (!blocks[i].done) {
                all = false;
                next = i + 1;
                break;
            }
            covered -= blocks[i].size;
        }
    }
    return all;
}

std::uint32_t currentProcessId() noexcept { return static_cast<std::uint32_t>(getpid()); }

}  // namespace halvorne::platform
