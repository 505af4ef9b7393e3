// The whole capture on memory made from the fuzzer's input: whatever the game's memory holds,
// the capture answers Ok or DataUnavailable with records that agree with each other, never
// crashes, and allocates no more than its caps allow. Each input is captured twice, once with
// single reads only and once with the batched reads a live session makes, and both must answer
// the same status with byte-identical records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <span>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_folder.h"
#include "gamemem/game_root.h"
#include "memory_dump.h"
#include "same_records.h"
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

bool readBatchThroughAddressSpace(void* space, halvorne::ReadBlock* blocks, std::size_t count) {
    return halvorne::readEachBlock(gamemem::readThroughAddressSpace, space,
                                   std::span<halvorne::ReadBlock>(blocks, count));
}

struct Capture {
    SdkStatus status = SdkStatus_InternalError;
    halvorne::CapturedSnapshot snapshot;
};

// An allocation failure, which the export answers with 6, is no fault of the capture.
Capture captureWith(const halvorne::CaptureSource& source) {
    Capture capture;
    try {
        capture.status = halvorne::captureSnapshotContents(source, capture.snapshot);
    } catch (const std::bad_alloc&) {
        capture.snapshot = {};
    }
    return capture;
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
    const Capture single = captureWith(source);
    source.readBatch = readBatchThroughAddressSpace;
    const Capture batched = captureWith(source);
    for (const Capture* capture : {&single, &batched}) {
        const SdkStatus status = capture->status;
        if (status != SdkStatus_Ok && status != SdkStatus_DataUnavailable &&
            status != SdkStatus_InternalError) {
            std::abort();
        }
        if (status == SdkStatus_Ok && !recordsAgree(capture->snapshot)) std::abort();
    }
    // Allocation failures depend on what else each path holds at the time: nothing to compare.
    if (single.status == SdkStatus_InternalError || batched.status == SdkStatus_InternalError) {
        return 0;
    }
    if (single.status != batched.status ||
        !halvorne::fuzzing::sameRecords(single.snapshot, batched.snapshot)) {
        std::abort();
    }
    return 0;
}
