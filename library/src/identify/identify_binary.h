#pragma once

#include "HalvorneSDK.h"

namespace halvorne {

// Identifies an executable file: checks that it is a 64-bit x86-64 image, hashes the whole
// file and compares (size, digest) with the supported build. info is rewritten from scratch
// (zeros and its size) before anything else, so a failure leaves only the size behind.
// Returns SdkStatus_Ok (also for an unsupported build, with known 0), 1, 2, 3 or 6.
SdkStatus identifyBinary(const SdkPathChar* path, SdkBinaryInfo& info) noexcept;

}  // namespace halvorne
