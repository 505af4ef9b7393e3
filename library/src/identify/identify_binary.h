#pragma once

#include "HalvorneSDK.h"
#include "platform/file.h"
#include "platform/sha256.h"

namespace halvorne {

// Identifies an executable file: checks that it is a 64-bit x86-64 image, hashes the whole
// file and compares (size, digest) with the supported build. info is rewritten from scratch
// (zeros and its size) before anything else, so a failure leaves only the size behind.
// Returns SdkStatus_Ok (also for an unsupported build, with known 0), 1, 2, 3 or 6: 2 when the
// file cannot be opened or sized, or cannot be read whole for its digest (a rewind or a read
// that fails, or a length other than its size); 3 when it is not an accepted image, a header
// read that fails or comes short included; 6 when the SHA-256 provider fails or there is no
// memory to read with.
SdkStatus identifyBinary(const SdkPathChar* path, SdkBinaryInfo& info) noexcept;
// The same through a file and a SHA-256 object of the caller's, neither opened nor started yet,
// which the caller releases afterwards: the hash object first.
SdkStatus identifyBinary(const SdkPathChar* path, SdkBinaryInfo& info, platform::ReadOnlyFile& file,
                         platform::Sha256& hash) noexcept;

}  // namespace halvorne
