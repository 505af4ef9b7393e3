#include "diagnostics/hook_kit.h"

#include <atomic>

namespace halvorne::hookkit {

namespace {

// One kit per process, as a real kit keeps its own global state.
std::atomic<bool> running{false};

}  // namespace

Status initialize() noexcept {
    bool expected = false;
    return running.compare_exchange_strong(expected, true) ? Ok : AlreadyInitialized;
}

Status uninitialize() noexcept {
    bool expected = true;
    return running.compare_exchange_strong(expected, false) ? Ok : NotInitialized;
}

const char* statusName(int status) noexcept {
    switch (status) {
        case Ok:
            return "HOOK_KIT_OK";
        case AlreadyInitialized:
            return "HOOK_KIT_ERROR_ALREADY_INITIALIZED";
        case NotInitialized:
            return "HOOK_KIT_ERROR_NOT_INITIALIZED";
        default:
            return "HOOK_KIT_UNKNOWN";
    }
}

}  // namespace halvorne::hookkit
