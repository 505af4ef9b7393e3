#pragma once

#include "mapview/map_picture.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace quarro {

// Listens to where a picture has got each time it looks whether it is still wanted.
class MapPictureProbe {
public:
    explicit MapPictureProbe(MapPicture& picture) : picture(picture) {}

    // Called on the threads that draw, several at once while signals are drawn in bands.
    void onProgress(std::function<void(PictureStep step, std::size_t done)> progress) {
        picture.progress = std::move(progress);
    }

private:
    MapPicture& picture;
};

}  // namespace quarro
