// Executable headers written byte by byte, to exercise each identification check alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace halvorne::test {

using Bytes = std::vector<std::uint8_t>;

// A minimal PE32+ x86-64 image: DOS header, NT headers at ntOffset, filler up to totalSize.
Bytes pe32PlusImage(std::int32_t ntOffset = 64, std::size_t totalSize = 4096);
// A minimal ELF header with the given class, data encoding, type and machine.
Bytes elfImage(std::uint8_t elfClass, std::uint8_t encoding, std::uint16_t type,
               std::uint16_t machine);

void putU16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void putI32(Bytes& bytes, std::size_t offset, std::int32_t value);

// SHA-256 of the bytes by a one-shot digest of another provider than the library's.
Bytes referenceSha256(const Bytes& bytes);
// The same in upper-case hexadecimal.
std::string referenceSha256Hex(const Bytes& bytes);

// A directory of files that disappears with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path write(const std::string& name, const Bytes& bytes) const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, restoring the old state after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void assign(const char* name, const std::string* value);
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

}  // namespace halvorne::test
