#pragma once

#include <cstdint>

#include "HalvorneSDK.h"
#include "platform/file.h"

namespace halvorne {

// Checks that an open file is a 64-bit x86-64 executable image (PE32+, and on builds for a
// native ELF platform also ELF64): SdkStatus_Ok, or SdkStatus_InvalidBinary for anything else,
// a failed or short header read included. Leaves the file position anywhere.
SdkStatus checkExecutableHeader(platform::ReadOnlyFile& file, std::uint64_t fileSize) noexcept;

}  // namespace halvorne
