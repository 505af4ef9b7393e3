#include "platform/sha256.h"

#include <windows.h>
#include <bcrypt.h>

namespace halvorne::platform {

namespace {

BCRYPT_ALG_HANDLE provider(void* p) { return static_cast<BCRYPT_ALG_HANDLE>(p); }
BCRYPT_HASH_HANDLE hash(void* h) { return static_cast<BCRYPT_HASH_HANDLE>(h); }
bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha256::~Sha256() {
    if (hash_ != nullptr) {
        BCryptDestroyHash(hash(hash_));
    }
    if (provider_ != nullptr) {
        BCryptCloseAlgorithmProvider(provider(provider_), 0);
    }
}

bool Sha256::start() noexcept {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return false;
    }
    provider_ = algorithm;
    BCRYPT_HASH_HANDLE object = nullptr;
    if (!succeeded(BCryptCreateHash(algorithm, &object, nullptr, 0, nullptr, 0, 0))) {
        return false;
    }
    hash_ = object;
    return true;
}

bool Sha256::add(const void* bytes, std::size_t length) noexcept {
    // CNG takes at most a 32-bit length per call; our chunks are far smaller.
    return hash_ != nullptr && length <= MAXDWORD &&
           succeeded(BCryptHashData(hash(hash_), static_cast<PUCHAR>(const_cast<void*>(bytes)),
                                    static_cast<ULONG>(length), 0));
}

bool Sha256::finish(Sha256Digest& digest) noexcept {
    return hash_ != nullptr && succeeded(BCryptFinishHash(hash(hash_), digest.data(),
                                                          static_cast<ULONG>(digest.size()), 0));
}

}  // namespace halvorne::platform
