#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "registry_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace halvorne::test {
namespace {

// Threads that open and close sessions, register, copy and release snapshots at once; run
// under ThreadSanitizer (the tsan preset) this shows any access outside the registry lock.
TEST(RegistryConcurrency, SessionsAndSnapshotsFromSeveralThreadsStayConsistent) {
    const std::string supported =
        supportedBuildOf(std::filesystem::read_symlink("/proc/self/exe").string());
    ScopedEnv known("HALVORNE_SUPPORTED_BUILD", &supported);

    CapturedSnapshot shared;
    shared.trains.resize(3);
    const SnapshotHandle sharedHandle = registerSnapshot(std::move(shared));
    ASSERT_NE(sharedHandle, 0u);

    std::atomic<int> failures{0};
    const auto expect = [&](bool ok) {
        if (!ok) {
            ++failures;
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i) {
            SessionHandle session = 0;
            const SdkStatus status = QuarroInternal_OpenProcess(2, 0, &session);
            expect(status == SdkStatus_Ok || status == SdkStatus_ResourceLimit);
            if (status == SdkStatus_Ok) {
                expect(QuarroInternal_CloseSession(session) == SdkStatus_Ok);
            }
        }
    });
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                CapturedSnapshot own;
                own.tracks.resize(static_cast<std::size_t>(i % 5));
                const SnapshotHandle snapshot = registerSnapshot(std::move(own));
                if (snapshot == 0) {
                    continue;  // the other threads hold every slot for a moment
                }
                uint32_t count = 0;
                expect(QuarroInternal_CopyTracks(snapshot, nullptr, 0, &count) == SdkStatus_Ok);
                expect(count == static_cast<uint32_t>(i % 5));
                expect(QuarroInternal_ReleaseSnapshot(snapshot) == SdkStatus_Ok);
            }
        });
    }
    threads.emplace_back([&] {
        std::vector<SdkTrain> trains(3);
        for (int i = 0; i < 400; ++i) {
            uint32_t count = 0;
            expect(QuarroInternal_CopyTrains(sharedHandle, trains.data(), 3, &count) ==
                   SdkStatus_Ok);
            expect(count == 3);
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(sharedHandle), SdkStatus_Ok);
}

}  // namespace
}  // namespace halvorne::test
