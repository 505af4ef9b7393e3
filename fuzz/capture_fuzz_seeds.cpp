// Writes the capture fuzzer's seeds: generated worlds laid out in a fake game and dumped.

#include <cstdio>
#include <string>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_root.h"
#include "gamemem/world.h"
#include "gamemem/world_writer.h"

namespace {

bool dumpWorld(const gamemem::World& world, const std::string& path) {
    gamemem::FakeAddressSpace space;
    gamemem::mapModuleWindow(space);
    gamemem::placeWorld(space, gamemem::kFakeModuleBase, world, u"C:\\Brannock");
    return space.dump(path);
}

gamemem::World withoutTrains(gamemem::World world) {
    world.trainCatalogue.clear();
    world.trainObjects.clear();
    world.trainValues.clear();
    world.reservations.clear();
    world.occupations = {};
    return world;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const gamemem::World small = gamemem::generateWorld(gamemem::smallWorldSize());
    if (!dumpWorld(small, folder + "/small-world") ||
        !dumpWorld(withoutTrains(small), folder + "/small-world-without-trains")) {
        std::fprintf(stderr, "capture_fuzz_seeds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
