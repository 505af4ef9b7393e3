#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halvorne::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The platform's SHA-256 provider and one hash object; both are released by the destructor,
// the hash object first. No operation throws. The operations are virtual so that a test can make
// any one of them fail.
class Sha256 {
public:
    Sha256() = default;
    virtual ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Opens the provider and creates the hash object.
    virtual bool start() noexcept;
    virtual bool add(const void* bytes, std::size_t length) noexcept;
    virtual bool finish(Sha256Digest& digest) noexcept;

private:
    void* provider_ = nullptr;
    void* hash_ = nullptr;
};

}  // namespace halvorne::platform
