#pragma once

namespace quarro {

// The map's zoom factor for one step of the mouse wheel: towards the screen the map zooms in by
// it, away from the screen out by its inverse.
inline constexpr double wheelZoomStep = 1.3;

}  // namespace quarro
