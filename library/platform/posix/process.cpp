#include "platform/process.h"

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

namespace halvorne::platform {

namespace {

std::string procPath(std::uint32_t processId, const char* entry) {
    return "/proc/" + std::to_string(processId) + "/" + entry;
}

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

}  // namespace

Process::~Process() {
    if (native_ >= 0) {
        close(static_cast<int>(native_));
    }
}

bool Process::open(std::uint32_t processId) noexcept {
    if (processId == 0 || processId > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    // A pidfd stays bound to the process it was opened on, even once the id is reused.
    const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u);
    if (fd < 0) {
        return false;
    }
    native_ = fd;
    id_ = processId;
    return true;
}

bool Process::imagePath(PathText& path) const {
    std::string target;
    // The /proc entries are looked up by id: they describe our process only while it lives.
    if (native_ < 0 || !readLink(procPath(id_, "exe"), target) || hasEnded()) {
        return false;
    }
    path = utf8ToWide(target);
    return !path.empty();
}

bool Process::moduleBase(std::uint64_t& base) const noexcept {
    try {
        std::string image;
        std::ifstream maps(procPath(id_, "maps"));
        return native_ >= 0 && readLink(procPath(id_, "exe"), image) && maps &&
               lowestMappingOf(maps, image, base) && !hasEnded();
    } catch (...) {
        return false;
    }
}

bool Process::hasEnded() const noexcept {
    pollfd ready{static_cast<int>(native_), POLLIN, 0};
    // A pidfd becomes readable when its process ends; a zero time-out makes this a test.
    return native_ < 0 || poll(&ready, 1, 0) != 0;
}

bool Process::read(std::uint64_t address, void* destination, std::uint64_t size) const noexcept {
    if (native_ < 0 || size > static_cast<std::uint64_t>(std::numeric_limits<ssize_t>::max())) {
        return false;
    }
    iovec local{destination, static_cast<std::size_t>(size)};
    iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), static_cast<std::size_t>(size)};
    const ssize_t got = process_vm_readv(static_cast<pid_t>(id_), &local, 1, &remote, 1, 0);
    // Still alive after the read means the id still named our process while it was read.
    return got >= 0 && static_cast<std::uint64_t>(got) == size && !hasEnded();
}

std::uint32_t currentProcessId() noexcept { return static_cast<std::uint32_t>(getpid()); }

}  // namespace halvorne::platform
