#pragma once

namespace quarro {

// The library gives speeds and speed limits in metres per second; the data map in km/h.
inline constexpr double kmhPerMetrePerSecond = 3.6;

}  // namespace quarro
