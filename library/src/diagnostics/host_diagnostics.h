#pragma once

#include <cstdint>

#include "HalvorneSDK.h"

namespace halvorne {

// The in-process diagnostics: identification of the host executable and the hooking kit's
// start and stop, all under one host lock of their own. Hook mode is always refused.
namespace hostdiagnostics {

enum Mode : std::uint32_t {
    DiagnosticsOnly = 0,
    Hooks = 1,
};

// abi and mode are checked by the caller.
SdkStatus start(Mode mode) noexcept;
// info's size is checked by the caller.
SdkStatus hostInfo(SdkBinaryInfo& info) noexcept;
SdkStatus stop() noexcept;

}  // namespace hostdiagnostics
}  // namespace halvorne
