/*
 * Builds executable images byte by byte for identification tests, saves them to throwaway folders,
 * hashes them a second way, and changes environment variables for a limited time. pe32PlusImage
 * and elfImage fill a buffer and patch header fields through putU16 and putI32. ScratchDir::write
 * stores such a buffer as a file in a random temporary folder, which is removed with the object.
 * ScopedEnv records a variable's earlier state before it changes the variable, so its destructor
 * can put that state back.
 */
#include "crafted_executables.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace halvorne::test {

// Copies the value in host byte order; the caller must keep offset + 2 within the buffer.
void putU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void putI32(Bytes& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

Bytes pe32PlusImage(std::int32_t ntOffset, std::size_t totalSize) {
    Bytes bytes(totalSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Uneven filler, so the bytes a test leaves alone are not all zero.
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Offset 60 is the DOS header's pointer to the NT headers (e_lfanew). It is written even when
    // it points outside the buffer, so tests can try bad offsets.
    putI32(bytes, 60, ntOffset);
    // The NT fields reach nt + 26. A negative offset, or one too near the end, leaves only the DOS
    // part: ntOffset 4080 with 4096 bytes writes nothing here, since 4106 > 4096.
    if (ntOffset >= 0 && static_cast<std::size_t>(ntOffset) + 26 <= bytes.size()) {
        const auto nt = static_cast<std::size_t>(ntOffset);
        bytes[nt] = 'P';
        bytes[nt + 1] = 'E';
        bytes[nt + 2] = 0;
        bytes[nt + 3] = 0;
        // After the four-byte signature, the PE layout puts the machine at nt + 4, the optional
        // header's size at nt + 20 and its magic at nt + 24.
        putU16(bytes, nt + 4, 0x8664);
        putU16(bytes, nt + 20, 240);
        putU16(bytes, nt + 24, 0x20B);
    }
    return bytes;
}

Bytes elfImage(std::uint8_t elfClass, std::uint8_t encoding, std::uint16_t type,
               std::uint16_t machine) {
    Bytes bytes(1024, 0);
    bytes[0] = 0x7F;
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    // These are the e_ident class, data encoding and version. Type and machine follow at 16 and 18
    // in host byte order, whatever the encoding byte says.
    bytes[4] = elfClass;
    bytes[5] = encoding;
    bytes[6] = 1;
    putU16(bytes, 16, type);
    putU16(bytes, 18, machine);
    return bytes;
}

// Two upper-case digits per byte, high nibble first: 0x0F gives "0F", so a 32-byte digest gives 64
// characters.
std::string referenceSha256Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t byte : referenceSha256(bytes)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

ScratchDir::ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("halvorne-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // The error_code overload is used so that a failed removal never throws from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path file = path_ / name;
    // The default mode truncates any file that already has this name.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file;
}

// Windows has no setenv; there an empty assignment removes the variable.
void ScopedEnv::assign(const char* name, const std::string* value) {
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value->c_str() : "");
#else
    if (value != nullptr) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

ScopedEnv::ScopedEnv(const char* name, const std::string* value) : name_(name) {
    // The old value is copied into a string before assign runs, because setting the variable may
    // invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
        hadValue_ = true;
        oldValue_ = old;
    }
    assign(name, value);
}

// Puts the old value back, or removes the variable if it had none.
ScopedEnv::~ScopedEnv() { assign(name_.c_str(), hadValue_ ? &oldValue_ : nullptr); }

}  // namespace halvorne::test
