#pragma once

// The largest world the capture is built for, as the scripted library double answers it, and
// how it moves from one frame to the next.

#include "scripted_sdk.h"

namespace large_world {

scripted::Script script();

// One frame later, as the simulator moves it: every positioned train advances along its
// track and the two alternating signals swap their states. With `usageRebuilt`, every
// occupation span moves too, as in the frames after the simulator rebuilt them (every five
// seconds in this world: one frame in twenty).
void advance(scripted::Script& script, bool usageRebuilt);

}  // namespace large_world
