#pragma once

#include <cstdint>
#include <string>

#include "HalvorneSDK.h"
#include "reading/read_callback.h"

namespace halvorne::platform {

using PathText = std::basic_string<SdkPathChar>;

// Another process opened for querying and reading only, and bound to that very process: if
// it ends and its id is reused, this object keeps referring to the ended one. Closed by the
// destructor. Only imagePath allocates (and may throw std::bad_alloc). One thread at a time:
// the queries and reads may change which of the process's threads they go through.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool open(std::uint32_t processId) noexcept;
    // The full path of the process's executable file.
    bool imagePath(PathText& path) const;
    // Base address of the executable's image in the process (its first module).
    bool moduleBase(std::uint64_t& base) const noexcept;
    // True once the process has ended, and when that cannot be told. A process lives as long
    // as any of its threads does, also once its first thread has ended.
    bool hasEnded() const noexcept;
    // Copies size bytes at address in the process, all or nothing: a short read fails. What
    // was read can be trusted only when hasEnded() is still false after the last read, since
    // a process that ended may have left its id to another one.
    bool read(std::uint64_t address, void* destination, std::uint64_t size) const noexcept;
    // Reads several blocks, each all or nothing as above, in as few system calls as the
    // platform allows; marks each block done or not and answers whether all were read.
    bool read(ReadBlock* blocks, std::size_t count) const noexcept;

private:
    std::intptr_t native_ = -1;
    std::uint32_t id_ = 0;
    // The thread that POSIX reads go through: the first one (by the process id) while it has
    // memory, then another one (by its id, and held by an entry that stays bound to it), none
    // (0) once no thread has memory left. Windows reads through the process handle.
    mutable std::uint32_t reader_ = 0;
    mutable std::intptr_t readerEntry_ = -1;
};

std::uint32_t currentProcessId() noexcept;

}  // namespace halvorne::platform
