#pragma once

#include <cstring>

#include "HalvorneSDK.h"

namespace halvorne::test {

// Whether a binary description was left as a failed inspection leaves it: zero but its size.
inline bool isZeroBesideSize(const SdkBinaryInfo& info) {
    SdkBinaryInfo expected{};
    expected.size = sizeof expected;
    return std::memcmp(&info, &expected, sizeof info) == 0;
}

}  // namespace halvorne::test
