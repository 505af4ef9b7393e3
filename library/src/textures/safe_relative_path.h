#pragma once

#include <filesystem>

namespace halvorne {

// True for a plain downward path: not empty, no drive, host or leading separator, and no
// element that is "." or ".." or holds a colon (drive prefixes, alternate data streams).
// Backslashes and slashes both separate elements; empty elements do not count against it.
bool isSafeRelativePath(const std::filesystem::path& path);

}  // namespace halvorne
