#pragma once
// The world description the simulator writes with --describe, read the same way by every
// test program that compares a capture with it.

#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace brannock::testing {

// Throws when the file cannot be read or is not JSON.
nlohmann::json readWorldDescription(const std::filesystem::path& file);

// A game id written by the description (16 hexadecimal digits); 0 for null.
std::uint64_t gameId(const nlohmann::json& value);

}  // namespace brannock::testing
