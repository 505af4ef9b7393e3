#pragma once
// The few places where file paths differ between platforms: how wide text becomes a path,
// which paths count as absolute local folders, and how a path is written back as UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace halvorne::platform {

// A folder path the game keeps as wide text; empty when the text cannot name a path here.
std::filesystem::path pathFromWide(std::u16string_view wide);

// A relative path from the game's data. The game writes backslashes as separators, so they
// separate elements on every platform.
std::filesystem::path relativePathFromWide(std::u16string_view wide);

// True for an absolute folder on a local volume; network shares and device paths (two
// leading separators) are refused so that resolving a texture never touches another machine.
bool isAbsoluteLocalPath(const std::filesystem::path& path);

// The path as UTF-8 text; false, with utf8 empty, when the path is not valid Unicode.
bool pathToUtf8(const std::filesystem::path& path, std::string& utf8);

}  // namespace halvorne::platform
