// A process whose first thread has ended while another runs on, as a Windows game under Wine
// whose main thread calls ExitThread, is running: it is read, and its image and module base are
// found, through whichever of its threads runs, and it ends when its last thread does.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/process.h"
#include "relay_child.h"

namespace halvorne::platform {
namespace {

using test::RelayChild;

// Whichever entry point is asked first after the thread that reads went through has ended
// finds a running one, and the others answer through it.
TEST(ProcessFirstThreadEnded, IsReadThroughWhicheverThreadRuns) {
    RelayChild child;
    ASSERT_NO_FATAL_FAILURE(child.start());
    Process process;
    ASSERT_TRUE(process.open(child.id()));
    test::checkEachAskedFirstAfterARelay(process, child, [](std::uint32_t) {});
}

// The already open process and one opened on it afterwards both tell its end, however it came.
TEST(ProcessFirstThreadEnded, EndsWithItsLastThread) {
    struct Case {
        const char* name;
        void (RelayChild::*end)();
    };
    const Case cases[] = {
        {"killed", &RelayChild::kill},
        {"its last thread returned", &RelayChild::endLastThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayChild child;
        ASSERT_NO_FATAL_FAILURE(child.start());
        Process process;
        ASSERT_TRUE(process.open(child.id()));
        std::uint64_t word = 0;
        ASSERT_TRUE(process.read(child.block(), &word, sizeof word));
        ASSERT_FALSE(process.hasEnded());

        ASSERT_NO_FATAL_FAILURE((child.*c.end)());
        ASSERT_NO_FATAL_FAILURE(child.awaitEnd());
        EXPECT_TRUE(process.hasEnded());
        EXPECT_FALSE(process.read(child.block(), &word, sizeof word));
        ReadBlock block{child.block(), &word, sizeof word};
        EXPECT_FALSE(process.read(&block, 1));
        PathText path;
        EXPECT_FALSE(process.imagePath(path));
        std::uint64_t base = 0;
        EXPECT_FALSE(process.moduleBase(base));

        Process late;
        ASSERT_TRUE(late.open(child.id()));
        EXPECT_TRUE(late.hasEnded());
    }
}

}  // namespace
}  // namespace halvorne::platform
