#include "diagnostics/host_diagnostics.h"

#include <cstring>
#include <mutex>

#include "diagnostics/diagnostic_line.h"
#include "diagnostics/hook_kit.h"
#include "identify/identify_binary.h"
#include "platform/host.h"
#include "platform/lock.h"

namespace halvorne::hostdiagnostics {

namespace {

struct HostState {
    platform::ExclusiveLock lock;
    bool initialised = false;
    SdkBinaryInfo hostInfo{};
    bool kitStarted = false;
};

// Constant-initialised, so it is ready before any export can run and needs no guard.
constinit HostState state;

SdkBinaryInfo emptyInfo() {
    SdkBinaryInfo info{};
    info.size = sizeof info;
    return info;
}

SdkStatus identifyHost(SdkBinaryInfo& info) noexcept {
    try {
        platform::PathText path;
        if (!platform::hostExecutablePath(path)) {
            return SdkStatus_AccessFailed;
        }
        const SdkStatus identified = identifyBinary(path.c_str(), info);
        if (identified != SdkStatus_Ok) {
            writeDiagnosticLine("Host identification failed.");
        }
        return identified;
    } catch (...) {
        return SdkStatus_InternalError;
    }
}

// A kit already running counts as a failure: someone else owns it.
bool startKit() noexcept {
    const int answer = state.kitStarted ? hookkit::AlreadyInitialized : hookkit::initialize();
    if (answer != hookkit::Ok) {
        writeDiagnosticLine(hookkit::statusName(answer));
        return false;
    }
    state.kitStarted = true;
    return true;
}

bool stopKit() noexcept {
    if (!state.kitStarted) {
        return true;
    }
    const int answer = hookkit::uninitialize();
    if (answer != hookkit::Ok) {
        writeDiagnosticLine(hookkit::statusName(answer));
        return false;
    }
    state.kitStarted = false;
    return true;
}

}  // namespace

SdkStatus start(Mode mode) noexcept {
    std::lock_guard<platform::ExclusiveLock> guard(state.lock);
    if (mode == Hooks) {
        writeDiagnosticLine("Hook activation refused: no validated targets.");
        return SdkStatus_HooksUnavailable;
    }
    if (state.initialised) {
        return SdkStatus_AlreadyInitialized;
    }
    SdkBinaryInfo info{};
    if (const SdkStatus identified = identifyHost(info); identified != SdkStatus_Ok) {
        return identified;
    }
    if (!startKit()) {
        return SdkStatus_InternalError;
    }
    state.initialised = true;
    state.hostInfo = info;
    writeDiagnosticLine(info.known != 0 ? "Known research build; diagnostics only."
                                        : "Unknown host; diagnostics only.");
    writeDiagnosticLine(info.sha256Hex);
    return SdkStatus_Ok;
}

SdkStatus hostInfo(SdkBinaryInfo& info) noexcept {
    std::lock_guard<platform::ExclusiveLock> guard(state.lock);
    if (!state.initialised) {
        info = emptyInfo();
        return SdkStatus_InvalidArgument;
    }
    std::memcpy(&info, &state.hostInfo, sizeof info);
    return SdkStatus_Ok;
}

SdkStatus stop() noexcept {
    std::lock_guard<platform::ExclusiveLock> guard(state.lock);
    if (!stopKit()) {
        return SdkStatus_InternalError;
    }
    if (state.initialised) {
        writeDiagnosticLine("Diagnostics stopped; no hooks installed.");
    }
    state.hostInfo = SdkBinaryInfo{};
    state.initialised = false;
    return SdkStatus_Ok;
}

}  // namespace halvorne::hostdiagnostics
