#include "identify/supported_build.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace halvorne {

namespace {

constexpr std::size_t digestDigits = 64;

struct SupportedBuild {
    std::uint64_t fileSize = HALVORNE_SUPPORTED_SIZE;
    char sha256Hex[digestDigits + 1] = HALVORNE_SUPPORTED_SHA256;
};

bool parseDecimal(std::string_view text, std::uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

// "<decimal size>:<64 hexadecimal digits>"; anything else leaves build unchanged.
bool parseOverride(std::string_view text, SupportedBuild& build) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.size() - colon - 1 != digestDigits) {
        return false;
    }
    SupportedBuild parsed;
    if (!parseDecimal(text.substr(0, colon), parsed.fileSize)) {
        return false;
    }
    const std::string_view digits = text.substr(colon + 1);
    for (std::size_t i = 0; i < digestDigits; ++i) {
        const auto c = static_cast<unsigned char>(digits[i]);
        if (!std::isxdigit(c)) {
            return false;
        }
        parsed.sha256Hex[i] = static_cast<char>(std::toupper(c));
    }
    build = parsed;
    return true;
}

SupportedBuild supportedBuild() {
    SupportedBuild build;
    if (const char* override = std::getenv("HALVORNE_SUPPORTED_BUILD")) {
        parseOverride(override, build);
    }
    return build;
}

}  // namespace

bool isKnownBuild(const SdkBinaryInfo& info) noexcept {
    const SupportedBuild build = supportedBuild();
    static_assert(sizeof(build.sha256Hex) == sizeof(info.sha256Hex));
    return info.fileSize == build.fileSize &&
           std::memcmp(info.sha256Hex, build.sha256Hex, sizeof(info.sha256Hex)) == 0;
}

}  // namespace halvorne
