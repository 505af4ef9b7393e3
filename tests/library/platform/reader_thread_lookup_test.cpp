// A lookup in a thread's /proc entries, in a process whose first thread has ended and whose
// other threads come and go: one that fails because its thread ended meanwhile is made again
// through the thread that runs on, a few times at most; one that fails through a thread that
// is still there is not made again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/posix/reader_thread.h"
#include "relay_child.h"
#include "running_program.h"

namespace halvorne::platform {
namespace {

using test::RelayChild;

// Reads the child as a Process does: from its first thread on, through an entry of the thread
// it chooses, closed at the end.
struct ChildReader {
    explicit ChildReader(const RelayChild& child)
        : thread(child.id()), reader(child.id(), thread, entry) {}
    ~ChildReader() {
        if (entry >= 0) close(static_cast<int>(entry));
    }
    ChildReader(const ChildReader&) = delete;
    ChildReader& operator=(const ChildReader&) = delete;

    std::uint32_t thread;
    std::intptr_t entry = -1;
    ReaderThread reader;
};

struct Lookups {
    int made = 0;
    std::filesystem::path found;
};

// The executable as its /proc entry names it, through the thread the reader goes through.
bool readImage(const ReaderThread& reader, Lookups& lookups) {
    ++lookups.made;
    std::error_code error;
    lookups.found = std::filesystem::read_symlink(reader.entryPath("exe"), error);
    return !error;
}

TEST(ReaderThreadLookUp, IsMadeAgainOnlyWhileItsThreadEndsUnderIt) {
    struct Case {
        const char* name;
        // The first lookups each end the thread they go through before they look.
        int endingLookups;
    };
    const Case cases[] = {
        {"its thread runs on", 0},
        {"its thread ends during the first lookup", 1},
        {"its thread ends during the first two lookups", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayChild child;
        ASSERT_NO_FATAL_FAILURE(child.start());
        ChildReader childReader(child);
        ASSERT_EQ(childReader.reader.settle(), Memory::Held);
        Lookups lookups;
        EXPECT_TRUE(childReader.reader.lookUp([&] {
            if (lookups.made < c.endingLookups) child.relay();
            return readImage(childReader.reader, lookups);
        }));
        EXPECT_EQ(lookups.made, c.endingLookups + 1);
        EXPECT_EQ(lookups.found, test::runningProgramPath());
        std::uint32_t running = 0;
        ASSERT_NO_FATAL_FAILURE(child.runningThread(running));
        EXPECT_EQ(childReader.thread, running) << "the reader goes on through the thread that runs";
    }
}

// Its thread ends during every lookup: it gives up after a few.
TEST(ReaderThreadLookUp, GivesUpWhenEveryThreadItChoosesEnds) {
    RelayChild child;
    ASSERT_NO_FATAL_FAILURE(child.start());
    ChildReader childReader(child);
    Lookups lookups;
    EXPECT_FALSE(childReader.reader.lookUp([&] {
        child.relay();
        return readImage(childReader.reader, lookups);
    }));
    EXPECT_GT(lookups.made, 1);
    EXPECT_LT(lookups.made, 10);
}

// A lookup that fails through a thread that is still there fails for good at once.
TEST(ReaderThreadLookUp, AFailureThroughARunningThreadIsNotMadeAgain) {
    RelayChild child;
    ASSERT_NO_FATAL_FAILURE(child.start());
    ChildReader childReader(child);
    int made = 0;
    EXPECT_FALSE(childReader.reader.lookUp([&] {
        ++made;
        std::error_code error;
        return std::filesystem::exists(childReader.reader.entryPath("no-such-entry"), error);
    }));
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace halvorne::platform
