#include "pipeline/sdk_entry_table.h"

namespace quarro {

namespace {

constexpr std::array<const char*, sdkEntryCount> entryNames = {
#define QUARRO_SDK_ENTRY_NAME(name, result, parameters, arguments) "QuarroInternal_" #name,
    HALVORNE_SDK_APP_ENTRIES(QUARRO_SDK_ENTRY_NAME)
#undef QUARRO_SDK_ENTRY_NAME
};

}  // namespace

const char* sdkEntryName(SdkEntry entry) { return entryNames[static_cast<std::size_t>(entry)]; }

SdkEntryTable& sdkEntryTable() {
    // Constant-initialised, so it is valid before any static constructor runs.
    static constinit SdkEntryTable table{};
    return table;
}

}  // namespace quarro
