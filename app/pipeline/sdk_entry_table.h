#pragma once

#include <HalvorneSDK.h>
#include <sdk_entry_list.h>

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace quarro {

// The library's entry points the application uses, in the order the binding resolves them.
enum class SdkEntry : std::size_t {
#define QUARRO_SDK_ENTRY_ENUMERATOR(name, result, parameters, arguments) name,
    HALVORNE_SDK_APP_ENTRIES(QUARRO_SDK_ENTRY_ENUMERATOR)
#undef QUARRO_SDK_ENTRY_ENUMERATOR
};

inline constexpr std::size_t sdkEntryCount = static_cast<std::size_t>(SdkEntry::StatusString) + 1;

using SdkEntryTable = std::array<QFunctionPointer, sdkEntryCount>;

// The function type of an entry, as the library declares it.
template <SdkEntry entry>
struct SdkEntrySignature;
#define QUARRO_SDK_ENTRY_SIGNATURE(name, result, parameters, arguments) \
    template <>                                                         \
    struct SdkEntrySignature<SdkEntry::name> {                          \
        using type = result(*) parameters;                              \
    };
HALVORNE_SDK_APP_ENTRIES(QUARRO_SDK_ENTRY_SIGNATURE)
#undef QUARRO_SDK_ENTRY_SIGNATURE

template <SdkEntry entry>
using SdkEntryFunction = typename SdkEntrySignature<entry>::type;

// The full export name of an entry ("QuarroInternal_CopyTracks").
const char* sdkEntryName(SdkEntry entry);

// The process-wide table the forwarding functions jump through. Written once by the binding
// before any other thread exists, only read afterwards.
SdkEntryTable& sdkEntryTable();

// The library function an entry of the process-wide table leads to.
template <SdkEntry entry>
SdkEntryFunction<entry> sdkEntryTarget() {
    return reinterpret_cast<SdkEntryFunction<entry>>(
        sdkEntryTable()[static_cast<std::size_t>(entry)]);
}

}  // namespace quarro
