#pragma once

#include "HalvorneSDK.h"

namespace halvorne {

// The fixed English text of a status; never null, "Unknown status" past the table.
const char* statusText(SdkStatus status) noexcept;

}  // namespace halvorne
