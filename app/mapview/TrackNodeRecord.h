#pragma once

#include <cstdint>

// One track point of the network as the library hands it out: little-endian, 40 bytes.
struct SdkTrackNode
{
    std::uint64_t id;
    std::uint64_t linkA;
    std::uint64_t linkB;
    double x;
    double y;
};
static_assert(sizeof(SdkTrackNode) == 40);
