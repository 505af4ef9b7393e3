#pragma once

#include <cstdint>

#include "reading/read_ahead.h"
#include "reading/read_callback.h"

namespace halvorne {

// Which way a track's polyline runs, as last point minus first point.
struct PolylineDirection {
    bool known = false;
    double dx = 0;
    double dy = 0;
};

// Reads only the first and last points, each twice, so a polyline being rewritten gives an
// unknown direction rather than a wrong one.
PolylineDirection readPolylineDirection(ReadCallback read, void* context, std::uint64_t begin,
                                        std::uint64_t end);

// Plans, for ReadAhead, the reads readPolylineDirection makes when the bounds are plausible.
void planPolylineDirectionReads(std::uint64_t begin, std::uint64_t end, ReadAhead& ahead);

}  // namespace halvorne
