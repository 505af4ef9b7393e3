#pragma once

// Two successive live frames of the largest world, converted as the reader converts them, for
// benchmarks of what the GUI thread does with frames (free of the scripted double's headers).

#include <QVariantMap>

namespace large_world {

struct Frames {
    QVariantMap first;
    QVariantMap second;  // after one move of the world, with its occupations rebuilt
};

// With the view's scope 2: a full page of 500 tracks.
Frames frames();

}  // namespace large_world
