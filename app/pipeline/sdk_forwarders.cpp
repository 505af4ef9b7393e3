// The application's only way into the library: functions under the library's own export
// names that pass every call unchanged to the entry point the binding resolved. The
// executable exports them, so they keep the library's names and C linkage.

#include "pipeline/sdk_entry_table.h"

extern "C" {

#define QUARRO_SDK_FORWARDER(name, result, parameters, arguments)          \
    result QuarroInternal_##name parameters {                              \
        return quarro::sdkEntryTarget<quarro::SdkEntry::name>() arguments; \
    }
HALVORNE_SDK_APP_ENTRIES(QUARRO_SDK_FORWARDER)
#undef QUARRO_SDK_FORWARDER

}  // extern "C"
