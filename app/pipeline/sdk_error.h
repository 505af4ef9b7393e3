#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quarro {

// One failed library call (or a failure of the pipeline's own code during a capture).
struct SdkError {
    std::int32_t status = 0;
    std::string call;    // export name without its prefix, e.g. "CopyPlatforms"
    std::string detail;  // the library's status text, or a fixed detail
};

// The pipeline's only exception type; its message reads "<call>: <detail>".
class Exception : public std::runtime_error {
public:
    explicit Exception(SdkError&& source);

    SdkError error;
};

// Returns when `status` is 0; otherwise throws an Exception carrying the library's text for it.
void checkStatus(std::uint32_t status, const char* call);

}  // namespace quarro
