// The batched reads of a capture follow their plans: every read an item makes was planned and
// made ahead, so none costs a read of its own. A plan that drifts from its reader fails here.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake_batch_read.h"
#include "fake_game_memory.h"
#include "gamemem/game_root.h"
#include "gamemem/world.h"
#include "snapshot/capture_core.h"

namespace halvorne {
namespace {

std::uint64_t blocksRead = 0;

bool readCountedBatch(void* space, ReadBlock* blocks, std::size_t count) {
    blocksRead += count;
    return testing::readFakeBatch(space, blocks, count);
}

TEST(CapturePlans, GeneratedWorldsCaptureWithNoReadLeavingThePlan) {
    for (const testing::NamedWorldSize& world : testing::generatedWorldSizes()) {
        SCOPED_TRACE(world.name);
        testing::FakePlacedWorld game(gamemem::generateWorld(world.size), u"C:\\Brannock");
        std::uint64_t offPlan = 0;
        CaptureSource source;
        source.read = gamemem::readThroughAddressSpace;
        source.readBatch = readCountedBatch;
        source.context = &game.space;
        source.offPlanReads = &offPlan;
        source.moduleBase = gamemem::kFakeModuleBase;
        source.binarySha256 = std::string(64, 'A');
        blocksRead = 0;
        CapturedSnapshot snapshot;
        ASSERT_EQ(captureSnapshotContents(source, snapshot), SdkStatus_Ok);
        EXPECT_GT(blocksRead, 0u) << "the capture read ahead";
        EXPECT_EQ(offPlan, 0u);
    }
}

}  // namespace
}  // namespace halvorne
