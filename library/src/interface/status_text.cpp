#include "interface/status_text.h"

#include <array>

namespace halvorne {

namespace {

constexpr std::array<const char*, 13> texts = {
    "OK",
    "Invalid argument or ABI version",
    "Process or file access failed",
    "Invalid binary",
    "Already initialized",
    "Hooks unavailable",
    "Internal error",
    "Unsupported game binary",
    "Game data unavailable or changed; retry later",
    "Invalid or released handle",
    "Buffer too small",
    "Process exited; open a new session",
    "Resource limit; release handles",
};

}  // namespace

const char* statusText(SdkStatus status) noexcept {
    return status < texts.size() ? texts[status] : "Unknown status";
}

}  // namespace halvorne
