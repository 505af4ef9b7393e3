// Writes the capture fuzzer's seeds, generated worlds laid out in a fake game and packed, and the
// game folder with a file for every texture those worlds name, so that texture resolution finds
// what it looks for.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_folder.h"
#include "gamemem/game_root.h"
#include "gamemem/world.h"
#include "gamemem/world_writer.h"
#include "memory_dump.h"

namespace {

namespace fs = std::filesystem;

// Several trains on few tracks: tracks held by more than one train are kept in the chained part
// of the occupation container.
constexpr const char* kCrowdedWorld =
    "tracks=16,signals=8,stations=2,trains=10,path=4,reservations=40,occupations=60";

struct GameFolder {
    fs::path root;
    fs::path catalogue() const { return root / gamemem::kCatalogueFolderUnderRoot; }
};

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool placeTextureFiles(const gamemem::World& world, const GameFolder& game) {
    std::error_code error;
    fs::create_directories(game.catalogue(), error);
    for (const gamemem::TextureSetNode& set : world.textureSets) {
        for (const gamemem::TextureFileEntry& entry : set.entries) {
            const fs::path file =
                game.root / gamemem::textureFileUnderRoot(entry, HALVORNE_WORKSHOP_APP_ID);
            fs::create_directories(file.parent_path(), error);
            if (error || !writeFile(file, {})) return false;
        }
    }
    return !error;
}

bool writeSeed(const gamemem::World& world, const GameFolder& game, const fs::path& seed) {
    gamemem::FakeAddressSpace space;
    gamemem::mapModuleWindow(space);
    gamemem::placeWorld(space, gamemem::kFakeModuleBase, world, game.catalogue().u16string());
    const fs::path dump = seed.string() + ".dump";
    if (!space.dump(dump.string())) return false;
    const auto packed = halvorne::fuzzing::packMemoryDump(readFile(dump));
    fs::remove(dump);
    return packed && writeFile(seed, *packed) && placeTextureFiles(world, game);
}

gamemem::World withoutTrains(gamemem::World world) {
    world.trainCatalogue.clear();
    world.trainObjects.clear();
    world.trainValues.clear();
    world.reservations.clear();
    world.occupations = {};
    return world;
}

// Polylines of no, one and two points and one that does not end at a finite point; a live train
// whose path is empty and one whose path names something other than a track.
gamemem::World withOddShapes(gamemem::World world) {
    const double nan = std::nan("");
    world.tracks.at(0).polyline.clear();
    world.tracks.at(1).polyline.resize(1);
    world.tracks.at(2).polyline.resize(2);
    world.tracks.at(3).polyline.back() = {nan, nan};
    std::vector<gamemem::TrainObject*> withPath;
    for (gamemem::TrainObject& train : world.trainObjects) {
        if (train.path) withPath.push_back(&train);
    }
    if (withPath.size() >= 2) {
        withPath[0]->path->tracks.clear();
        withPath[1]->path->tracks.back() = withPath[1]->id;
    }
    return world;
}

gamemem::World crowdedWorld() {
    std::string error;
    const auto size = gamemem::parseWorldSize(kCrowdedWorld, error);
    if (!size) throw std::invalid_argument(error);
    return gamemem::generateWorld(*size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_fuzz_seeds <corpus folder> <game root folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const GameFolder game{argv[2]};
    const gamemem::World small = gamemem::generateWorld(gamemem::smallWorldSize());
    const gamemem::World crowded = crowdedWorld();
    if (crowded.occupations.chained.empty()) {
        std::fprintf(stderr,
                     "capture_fuzz_seeds: the crowded world shares no track between trains\n");
        return 1;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!writeSeed(small, game, folder / "small-world") ||
        !writeSeed(withoutTrains(small), game, folder / "small-world-without-trains") ||
        !writeSeed(withOddShapes(small), game, folder / "odd-shapes") ||
        !writeSeed(crowded, game, folder / "crowded-world")) {
        std::fprintf(stderr, "capture_fuzz_seeds: cannot write into %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
