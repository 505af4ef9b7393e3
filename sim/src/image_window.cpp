#include "image_window.h"

#include <cstdio>

#include "gamemem/layout/root.h"

namespace brannock {

namespace {

// Reaches past the root pointer, the higher of the two offsets, whatever lies before it.
constexpr std::uint64_t kWindowSize = 0xC0'0000;
static_assert(kWindowSize > gamemem::layout::module_image::rootObject + 8);

alignas(4096) std::uint8_t imageReserve[kWindowSize];

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

ImageWindow imageWindow() { return {imageReserve, kWindowSize}; }

std::string checkImageWindow(std::uint64_t imageBase) {
    namespace image = gamemem::layout::module_image;
    const auto begin = reinterpret_cast<std::uint64_t>(imageReserve);
    const std::uint64_t first = imageBase + image::catalogueFolder;
    const std::uint64_t end = imageBase + image::rootObject + 8;
    if (first < begin || end > begin + kWindowSize) {
        return "the image window " + hex(begin - imageBase) + ".." +
               hex(begin - imageBase + kWindowSize) + " does not hold the offsets " +
               hex(image::catalogueFolder) + " and " + hex(image::rootObject);
    }
    return {};
}

}  // namespace brannock
