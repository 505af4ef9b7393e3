#include "platform/sha256.h"

#include <openssl/evp.h>

namespace halvorne::platform {

namespace {

EVP_MD* provider(void* p) { return static_cast<EVP_MD*>(p); }
EVP_MD_CTX* hash(void* h) { return static_cast<EVP_MD_CTX*>(h); }

}  // namespace

Sha256::~Sha256() {
    EVP_MD_CTX_free(hash(hash_));
    EVP_MD_free(provider(provider_));
}

bool Sha256::start() noexcept {
    provider_ = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (provider_ == nullptr) {
        return false;
    }
    hash_ = EVP_MD_CTX_new();
    return hash_ != nullptr && EVP_DigestInit_ex(hash(hash_), provider(provider_), nullptr) == 1;
}

bool Sha256::add(const void* bytes, std::size_t length) noexcept {
    return hash_ != nullptr && EVP_DigestUpdate(hash(hash_), bytes, length) == 1;
}

bool Sha256::finish(Sha256Digest& digest) noexcept {
    unsigned int length = 0;
    return hash_ != nullptr && EVP_DigestFinal_ex(hash(hash_), digest.data(), &length) == 1 &&
           length == digest.size();
}

}  // namespace halvorne::platform
