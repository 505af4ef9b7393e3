#include "crafted_executables.h"

#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>

namespace halvorne::test {

// The older CryptoAPI, so that the reference does not come from the CNG provider the library
// itself hashes with.
Bytes referenceSha256(const Bytes& bytes) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
        throw std::runtime_error("reference digest: no provider");
    }
    HCRYPTHASH hash = 0;
    Bytes digest(32);
    DWORD length = static_cast<DWORD>(digest.size());
    const bool done = CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
                      CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0) &&
                      CryptGetHashParam(hash, HP_HASHVAL, digest.data(), &length, 0);
    if (hash != 0) {
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    if (!done || length != digest.size()) {
        throw std::runtime_error("reference digest failed");
    }
    return digest;
}

}  // namespace halvorne::test
