#pragma once

#include <cstdint>
#include <filesystem>

#include "HalvorneSDK.h"
#include "platform/process.h"

namespace halvorne {

// One opened game process, owned by the registry from its opening to its closing.
struct ProcessSession {
    platform::Process process;
    // The id that was opened: the caller's, or the library's own when the caller gave 0.
    std::uint32_t processId = 0;
    // Where the game's executable image starts in its process; the game root is found from it.
    std::uint64_t moduleBase = 0;
    // The executable's identification; its digest goes into every snapshot header.
    SdkBinaryInfo identification{};
    // The folder holding the executable; texture files are resolved below it.
    std::filesystem::path gameDir;

    // The raw all-or-nothing read of the game's memory, in the shape of the read callback:
    // context is the ProcessSession.
    static bool rawRead(void* context, std::uint64_t address, void* destination,
                        std::uint64_t size);
    // Its batch form, in the shape of the batch read callback.
    static bool rawReadBatch(void* context, ReadBlock* blocks, std::size_t count);
};

}  // namespace halvorne
