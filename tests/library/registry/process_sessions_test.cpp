#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "registry/session_registry.h"
#include "registry_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <link.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace halvorne::test {
namespace {

// Sessions opened by a test are closed at its end, whatever happened.
class ProcessSessions : public ::testing::Test {
protected:
    void TearDown() override {
        for (SessionHandle handle : sessions_) {
            QuarroInternal_CloseSession(handle);
        }
    }
    SdkStatus open(uint32_t processId, SessionHandle& handle) {
        handle = 12345;
        const SdkStatus status = QuarroInternal_OpenProcess(2, processId, &handle);
        if (status == SdkStatus_Ok) {
            sessions_.push_back(handle);
        }
        return status;
    }
    // Inspects a registered session under the registry lock.
    template <typename Inspect>
    void withSession(SessionHandle handle, Inspect inspect) {
        SessionRegistry& registry = SessionRegistry::instance();
        std::lock_guard<platform::ExclusiveLock> guard(registry.lock());
        ProcessSession* session = registry.findSession(handle);
        ASSERT_NE(session, nullptr);
        inspect(*session);
    }

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string selfSupported = supportedBuildOf(self);

private:
    std::vector<SessionHandle> sessions_;
};

uint64_t mainProgramLoadAddress() {
    uint64_t address = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uint64_t*>(out) = info->dlpi_addr;
            return 1;  // the main program comes first
        },
        &address);
    return address;
}

TEST_F(ProcessSessions, ProcessIdZeroOpensTheLibrarysOwnProcess) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    SessionHandle handle = 0;
    ASSERT_EQ(open(0, handle), SdkStatus_Ok);
    EXPECT_NE(handle, 0u);
    withSession(handle, [&](ProcessSession& session) {
        EXPECT_EQ(session.processId, static_cast<uint32_t>(getpid()));
        EXPECT_EQ(session.gameDir, std::filesystem::path(self).parent_path());
        EXPECT_EQ(session.identification.known, 1u);
        EXPECT_EQ(session.identification.fileSize, std::filesystem::file_size(self));
        EXPECT_EQ(session.moduleBase, mainProgramLoadAddress());
    });
}

TEST_F(ProcessSessions, AnExecutableThatIsNotTheSupportedBuildCannotBeOpened) {
    ScopedEnv unknown("HALVORNE_SUPPORTED_BUILD", nullptr);
    SessionHandle handle = 0;
    EXPECT_EQ(open(0, handle), SdkStatus_UnsupportedBinary);
    EXPECT_EQ(handle, 0u);
}

TEST_F(ProcessSessions, TwoSessionsOnOneProcessGetDifferentHandlesAndCloseOnce) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    SessionHandle first = 0;
    SessionHandle second = 0;
    ASSERT_EQ(open(0, first), SdkStatus_Ok);
    ASSERT_EQ(open(getpid(), second), SdkStatus_Ok);
    EXPECT_LT(first, second);
    EXPECT_EQ(QuarroInternal_CloseSession(first), SdkStatus_Ok);
    EXPECT_EQ(QuarroInternal_CloseSession(first), SdkStatus_InvalidHandle);
    withSession(second, [](ProcessSession&) {});
}

TEST_F(ProcessSessions, HandlesRiseAcrossSessionsAndSnapshotsAndNeverRepeat) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    std::vector<uint64_t> handles;
    for (int round = 0; round < 3; ++round) {
        SessionHandle session = 0;
        ASSERT_EQ(open(0, session), SdkStatus_Ok);
        handles.push_back(session);
        const SnapshotHandle snapshot = registerSnapshot(CapturedSnapshot{});
        ASSERT_NE(snapshot, 0u);
        handles.push_back(snapshot);
        EXPECT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
        EXPECT_EQ(QuarroInternal_CloseSession(session), SdkStatus_Ok);
    }
    for (std::size_t i = 1; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(handles[i - 1], handles[i]);
    }
}

TEST_F(ProcessSessions, TheNinthSessionFindsNoRoomUntilOneIsClosed) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    std::vector<SessionHandle> open8(8);
    for (SessionHandle& handle : open8) {
        ASSERT_EQ(open(0, handle), SdkStatus_Ok);
    }
    SessionHandle ninth = 0;
    EXPECT_EQ(open(0, ninth), SdkStatus_ResourceLimit);
    EXPECT_EQ(ninth, 0u);
    ASSERT_EQ(QuarroInternal_CloseSession(open8[3]), SdkStatus_Ok);
    EXPECT_EQ(open(0, ninth), SdkStatus_Ok);
}

TEST_F(ProcessSessions, AProcessThatEndedCannotBeOpened) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) {
            pause();
        }
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Wait until it has ended but leave it unreaped, so its id still names it.
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);

    SessionHandle handle = 0;
    EXPECT_EQ(open(static_cast<uint32_t>(child), handle), SdkStatus_ProcessExited);
    EXPECT_EQ(handle, 0u);
    waitpid(child, nullptr, 0);
}

TEST_F(ProcessSessions, AProcessIdThatNamesNoProcessIsAnAccessFailure) {
    // A child that has been reaped leaves an id that names nothing (until reused).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    SessionHandle handle = 0;
    EXPECT_EQ(open(static_cast<uint32_t>(child), handle), SdkStatus_AccessFailed);
    EXPECT_EQ(handle, 0u);
}

TEST_F(ProcessSessions, ReadsAreAllOrNothing) {
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &selfSupported);
    SessionHandle handle = 0;
    ASSERT_EQ(open(0, handle), SdkStatus_Ok);

    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<uint8_t*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    for (long i = 0; i < page; ++i) {
        pages[i] = static_cast<uint8_t>(i * 7);
    }
    ASSERT_EQ(munmap(pages + page, page), 0);
    const auto at = [&](long offset) { return reinterpret_cast<uint64_t>(pages + offset); };

    withSession(handle, [&](ProcessSession& session) {
        std::vector<uint8_t> out(64, 0);
        ASSERT_TRUE(ProcessSession::rawRead(&session, at(page - 64), out.data(), out.size()));
        EXPECT_EQ(std::memcmp(out.data(), pages + page - 64, out.size()), 0);

        struct Case {
            const char* name;
            uint64_t address;
            uint64_t size;
        };
        const Case failures[] = {
            {"crossing into an unmapped page", at(page - 32), 64},
            {"wholly unmapped", at(page), 16},
            {"null page", 0x10, 8},
        };
        for (const Case& c : failures) {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> target(c.size, 0);
            EXPECT_FALSE(ProcessSession::rawRead(&session, c.address, target.data(), c.size));
        }
    });
    munmap(pages, page);
}

}  // namespace
}  // namespace halvorne::test
