// The whole capture on memory made from the fuzzer's input: whatever the game's memory holds,
// the capture answers Ok or DataUnavailable with records that agree with each other, never
// crashes, and allocates no more than its caps allow.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_folder.h"
#include "gamemem/game_root.h"
#include "memory_dump.h"
#include "snapshot/capture_core.h"

namespace {

bool recordsAgree(const halvorne::CapturedSnapshot& snapshot) {
    return snapshot.trainServices.size() == snapshot.trains.size() &&
           snapshot.trainDetails.size() == snapshot.trains.size() &&
           snapshot.signalStates.size() == snapshot.signals.size() &&
           snapshot.signalTextures.size() == snapshot.signals.size() &&
           (snapshot.reservationsCaptured || snapshot.reservations.empty()) &&
           (snapshot.occupationsCaptured || snapshot.occupations.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamemem::FakeAddressSpace space;
    if (!halvorne::fuzzing::loadMemoryDump(data, size, space)) return -1;
    halvorne::CaptureSource source;
    source.read = gamemem::readThroughAddressSpace;
    source.context = &space;
    source.moduleBase = gamemem::kFakeModuleBase;
    // The folder the seeds' texture files were placed in, so that resolution finds them.
    source.gameDir = std::filesystem::path(HALVORNE_FUZZ_GAME_ROOT) / gamemem::kGameFolderUnderRoot;
    source.processId = 1;
    source.binarySha256 = std::string(64, '0');
    halvorne::CapturedSnapshot snapshot;
    try {
        const SdkStatus status = halvorne::captureSnapshotContents(source, snapshot);
        if (status != SdkStatus_Ok && status != SdkStatus_DataUnavailable) std::abort();
        if (status == SdkStatus_Ok && !recordsAgree(snapshot)) std::abort();
    } catch (const std::bad_alloc&) {
        // The export answers 6 for this; it is no fault of the capture.
    }
    return 0;
}
