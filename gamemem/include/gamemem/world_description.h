#pragma once
// The world as JSON, so that tests can compare what a reader delivers with what the game holds.
// Game ids are texts of 16 upper-case hexadecimal digits; fractions and speeds are numbers;
// every list is in ascending id order (spans in the order the game keeps them); "memory" lists
// the process's readable blocks as [address, size] pairs.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gamemem/world.h"

namespace gamemem {

struct MemoryRegion {
    std::uint64_t address = 0;
    std::uint64_t size = 0;
};

// What only the process that holds the world knows; left out of the text when unset.
struct DescriptionContext {
    std::optional<std::uint64_t> processId{};
    std::optional<std::uint64_t> moduleBase{};
    std::string root{};  // folder that holds common/ and workshop/
    std::string workshopAppId{};
    std::vector<MemoryRegion> memory{};
};

void describeWorld(const World& world, const DescriptionContext& context, std::ostream& out);
std::string describeWorld(const World& world, const DescriptionContext& context);

}  // namespace gamemem
