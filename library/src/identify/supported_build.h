#pragma once

#include "HalvorneSDK.h"

namespace halvorne {

// True when the identified file is the one supported game build: same size, same digest text.
// The build is the compiled one unless HALVORNE_SUPPORTED_BUILD ("<size>:<64 hex digits>")
// is set and well formed; it is read anew at every call.
bool isKnownBuild(const SdkBinaryInfo& info) noexcept;

}  // namespace halvorne
