#pragma once
// The part of the executable's image where the game keeps its root pointer and its catalogue
// folder: a zero-filled static array, large enough that both fixed offsets from the image's
// load address fall inside it.

#include <cstdint>
#include <string>

namespace brannock {

struct ImageWindow {
    std::uint8_t* data;
    std::uint64_t size;
};

ImageWindow imageWindow();

// Why the fixed offsets from imageBase miss the window, or empty when both lie inside it.
std::string checkImageWindow(std::uint64_t imageBase);

}  // namespace brannock
