#pragma once

#include <filesystem>
#include <string>

#include "HalvorneSDK.h"

namespace halvorne::test {

// A path as the library's interface takes it: UTF-16, in the platform's wide character type.
inline std::basic_string<SdkPathChar> sdkPath(const std::filesystem::path& path) {
    const std::u16string utf16 = path.u16string();
    return {reinterpret_cast<const SdkPathChar*>(utf16.data()), utf16.size()};
}

}  // namespace halvorne::test
