/*
 * Computes a one-shot SHA-256 through OpenSSL's EVP interface and throws when the digest fails;
 * the returned length for SHA-256 is 32 bytes.
 */
#include "crafted_executables.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace halvorne::test {

Bytes referenceSha256(const Bytes& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("reference digest failed");
    }
    return Bytes(digest, digest + length);
}

}  // namespace halvorne::test
