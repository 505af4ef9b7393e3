#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "HalvorneSDK.h"
#include "reading/read_callback.h"
#include "registry/captured_snapshot.h"

namespace halvorne {

// What a capture reads from and stamps on its header.
struct CaptureSource {
    ReadCallback read = nullptr;
    // Null when the reader has no batch form: batches are then read block by block.
    ReadBatchCallback readBatch = nullptr;
    void* context = nullptr;
    // Counts, when set, the batched reads that left their plan (GameReader).
    std::uint64_t* offPlanReads = nullptr;
    std::uint64_t moduleBase = 0;
    std::filesystem::path gameDir;
    std::uint32_t processId = 0;
    std::string binarySha256;  // 64 upper-case hexadecimal characters

    GameReader reader() const { return GameReader{read, readBatch, context, offPlanReads}; }
};

// Reads the whole game state in the fixed order of steps and builds every record. Answers
// Ok, or DataUnavailable when the game could not be read consistently. Exceptions from the
// record building pass through; the caller turns them into InternalError.
SdkStatus captureSnapshotContents(const CaptureSource& source, CapturedSnapshot& snapshot);

}  // namespace halvorne
