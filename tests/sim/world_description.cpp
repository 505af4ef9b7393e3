/*
 * Reads the simulator's description file as JSON, throwing on text that is not JSON, and turns hex
 * id strings into integers, with null as 0.
 */
#include "world_description.h"

#include <fstream>
#include <string>

namespace brannock::testing {

nlohmann::json readWorldDescription(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(in);
}

std::uint64_t gameId(const nlohmann::json& value) {
    return value.is_null() ? 0 : std::stoull(value.get<std::string>(), nullptr, 16);
}

}  // namespace brannock::testing
