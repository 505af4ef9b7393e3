#include "platform/host.h"

#include <unistd.h>

#include <string>

#include "platform/wide_text.h"

namespace halvorne::platform {

namespace {

constexpr std::size_t pathCapacity = 32768;

}  // namespace

bool hostExecutablePath(PathText& path) {
    // Four bytes of UTF-8 at most per UTF-16 unit: anything longer cannot fit anyway.
    std::string target(4 * pathCapacity, '\0');
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return false;
    }
    target.resize(static_cast<std::size_t>(length));
    path = utf8ToWide(target);
    return !path.empty() && path.size() < pathCapacity;
}

}  // namespace halvorne::platform
