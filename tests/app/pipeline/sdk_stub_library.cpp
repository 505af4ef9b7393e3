// A stand-in for the SDK library, built in several variants that differ in the version they
// report and in the entry points they export, to exercise the binding's checks. Every variant
// defines every entry of the list; the build leaves a variant's missing names out of its export
// table.

#include <HalvorneSDK.h>
#include <sdk_entry_list.h>

#ifndef STUB_STATUS
#define STUB_STATUS 0
#endif

namespace {

enum class Entry {
#define STUB_ENTRY_ENUMERATOR(name, result, parameters, arguments) name,
    HALVORNE_SDK_ENTRIES(STUB_ENTRY_ENUMERATOR)
#undef STUB_ENTRY_ENUMERATOR
};

// Any entry not answered below: success, and an empty copy when the last argument is a count.
template <Entry entry>
struct Stub {
    template <typename... Parameters>
    static SdkStatus answer(Parameters... parameters) {
        (clearCount(parameters), ...);
        return SdkStatus_Ok;
    }

private:
    template <typename Parameter>
    static void clearCount(Parameter) {}
    static void clearCount(uint32_t* count) { *count = 0; }
};

template <>
struct Stub<Entry::GetVersion> {
    static SdkStatus answer(SdkVersion* version) {
#if STUB_FILLS_VERSION
        version->abi = STUB_ABI;
        version->major = STUB_MAJOR;
        version->minor = STUB_MINOR;
        version->patch = STUB_PATCH;
#else
        (void)version;
#endif
        return STUB_STATUS;
    }
};

template <>
struct Stub<Entry::StatusString> {
    static const char* answer(SdkStatus status) {
        return status == SdkStatus_Ok ? "stub OK" : "stub failure";
    }
};

template <>
struct Stub<Entry::OpenProcess> {
    static SdkStatus answer(uint32_t, uint32_t processId, SessionHandle* session) {
        *session = processId;
        return SdkStatus_Ok;
    }
};

template <>
struct Stub<Entry::CaptureSnapshot> {
    static SdkStatus answer(SessionHandle session, SnapshotHandle* snapshot) {
        *snapshot = session + 1;
        return SdkStatus_Ok;
    }
};

}  // namespace

extern "C" {

#define STUB_EXPORT(name, result, parameters, arguments) \
    result QuarroInternal_##name parameters { return Stub<Entry::name>::answer arguments; }
HALVORNE_SDK_ENTRIES(STUB_EXPORT)
#undef STUB_EXPORT

}  // extern "C"
