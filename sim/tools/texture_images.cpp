// Writes one small PNG image for every texture entry of the generated worlds into a game
// folder tree, so the simulator's textures resolve to real, decodable files.

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "gamemem/game_folder.h"
#include "gamemem/world.h"

namespace {

constexpr int kImageSize = 16;

struct Colour {
    std::uint8_t r, g, b;
};

// A colour per set and state, so that two states of one signal never look alike.
Colour colourFor(std::uint64_t setId, std::size_t state) {
    const std::uint64_t mixed = (setId * 0x9E3779B97F4A7C15ull) ^ (state * 0xC2B2AE3D27D4EB4Full);
    return {static_cast<std::uint8_t>(mixed >> 16), static_cast<std::uint8_t>(mixed >> 32),
            static_cast<std::uint8_t>(mixed >> 48)};
}

bool writePng(const std::filesystem::path& file, Colour colour) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (out == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, kImageSize, kImageSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(kImageSize * 4);
        for (int y = 0; y < kImageSize; ++y) {
            for (int x = 0; x < kImageSize; ++x) {
                const bool rim = x == 0 || y == 0 || x == kImageSize - 1 || y == kImageSize - 1;
                row[x * 4 + 0] = rim ? 0 : colour.r;
                row[x * 4 + 1] = rim ? 0 : colour.g;
                row[x * 4 + 2] = rim ? 0 : colour.b;
                row[x * 4 + 3] = 255;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: brannock_texture_images <root folder> <workshop app id>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The texture catalogue is the same in every generated world.
    const gamemem::World world = gamemem::generateWorld(gamemem::smallWorldSize());
    std::error_code error;
    std::filesystem::create_directories(root / gamemem::kCatalogueFolderUnderRoot, error);
    for (const gamemem::TextureSetNode& set : world.textureSets) {
        for (std::size_t state = 0; state < set.entries.size(); ++state) {
            const std::filesystem::path file =
                root / gamemem::textureFileUnderRoot(set.entries[state], argv[2]);
            std::filesystem::create_directories(file.parent_path(), error);
            if (error || !writePng(file, colourFor(set.id, state))) {
                std::cerr << "cannot write " << file << "\n";
                return 1;
            }
        }
    }
    return 0;
}
