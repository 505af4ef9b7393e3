#pragma once

namespace quarro::signal_size {

// The edge of a signal's picture in item pixels, which the window's slider sets for the map and
// the track board alike: the map keeps whatever it is given within this range, and the slider
// moves over the same range.
inline constexpr double smallest = 24;
inline constexpr double largest = 96;
inline constexpr double initial = 64;

}  // namespace quarro::signal_size
