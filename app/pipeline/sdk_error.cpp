#include "pipeline/sdk_error.h"

#include <HalvorneSDK.h>

#include <utility>

namespace quarro {

Exception::Exception(SdkError&& source)
    : std::runtime_error(source.call + ": " + source.detail),
      error{source.status, std::exchange(source.call, {}), std::exchange(source.detail, {})} {}

void checkStatus(std::uint32_t status, const char* call) {
    if (status == SdkStatus_Ok) return;
    const char* text = QuarroInternal_StatusString(status);
    throw Exception(SdkError{static_cast<std::int32_t>(status), call, text != nullptr ? text : ""});
}

}  // namespace quarro
