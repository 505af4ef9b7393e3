#pragma once

#include <cctype>
#include <string>

namespace halvorne::test {

// "X:\..." with backslashes only: the form Windows gives a file on a local drive.
inline bool isDrivePathWithBackslashes(const std::string& path) {
    return path.size() > 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           path[2] == '\\' && path.find('/') == std::string::npos;
}

}  // namespace halvorne::test
