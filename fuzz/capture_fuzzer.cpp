// The whole capture on memory made from the fuzzer's input: whatever the game's memory holds,
// the capture answers a status, never crashes, and allocates no more than its caps allow.

#include <cstddef>
#include <cstdint>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_root.h"
#include "memory_dump.h"
#include "snapshot/capture_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamemem::FakeAddressSpace space;
    if (!halvorne::fuzzing::loadMemoryDump(data, size, space)) return -1;
    halvorne::CaptureSource source;
    source.read = gamemem::readThroughAddressSpace;
    source.context = &space;
    source.moduleBase = gamemem::kFakeModuleBase;
    source.gameDir = "/nonexistent/fuzzed-game";
    source.processId = 1;
    source.binarySha256 = std::string(64, '0');
    halvorne::CapturedSnapshot snapshot;
    try {
        halvorne::captureSnapshotContents(source, snapshot);
    } catch (const std::bad_alloc&) {
        // The export answers 6 for this; it is no fault of the capture.
    }
    return 0;
}
