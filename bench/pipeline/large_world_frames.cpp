#include "large_world_frames.h"

#include "large_world.h"

#include "pipeline/data_map_builder.h"
#include "pipeline/sdk_session.h"

namespace large_world {

Frames frames() {
    scripted::ScriptedSdk sdk(script());
    quarro::SdkSession session(4242);
    session.handle = 1;
    quarro::ViewRequest view;
    view.scope = quarro::ViewScope::AllTracks;
    Frames frames;
    frames.first = quarro::buildDataMap(session, 4242, view);
    sdk.edit([](scripted::Script& world) { advance(world, true); });
    frames.second = quarro::buildDataMap(session, 4242, view);
    return frames;
}

}  // namespace large_world
