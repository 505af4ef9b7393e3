/*
 * Tests the SDK's initialise, shutdown, bootstrap and host-info entry points together with the
 * lines each writes to the diagnostics channel, read back through DiagnosticsCapture. Some tests
 * start or stop the hook kit outside the library to see how it reacts to a shared kit. The fixture
 * clears HALVORNE_SUPPORTED_BUILD for each test, and TearDown shuts the SDK down so no test leaves
 * it running.
 */
#include "HalvorneSDK.h"
#include "crafted_executables.h"
#include "diagnostics/hook_kit.h"
#include "registry_fixtures.h"
#include "running_program.h"
#include "sdk_path.h"
#include "diagnostics_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace halvorne::test {
namespace {

using Lines = std::vector<std::string>;

const std::string refusal = "[HalvorneSDK] Hook activation refused: no validated targets.";
const std::string stopped = "[HalvorneSDK] Diagnostics stopped; no hooks installed.";

class HostDiagnostics : public ::testing::Test {
protected:
    void TearDown() override { QuarroInternal_Shutdown(); }

    // Every byte takes the fill value except size, so a comparison can show whether a call zeroed,
    // filled or left the record alone.
    static SdkBinaryInfo recordOf(uint8_t fill) {
        SdkBinaryInfo info;
        std::memset(&info, fill, sizeof info);
        info.size = sizeof info;
        return info;
    }

    // The expected host record: the SDK's own inspection of the binary at sdkPath of the running
    // program.
    static SdkBinaryInfo inspectedHost() {
        const auto path = sdkPath(runningProgramPath());
        SdkBinaryInfo info = recordOf(0);
        EXPECT_EQ(QuarroInternal_InspectBinary(path.c_str(), &info), SdkStatus_Ok);
        return info;
    }

    const std::string self = runningProgramPath().string();
    const std::string selfSupported = supportedBuildOf(self);
    // Unset by default, so the host counts as unknown unless a case sets the variable.
    ScopedEnv unknownByDefault{"HALVORNE_SUPPORTED_BUILD", nullptr};
};

TEST_F(HostDiagnostics, TheHostLineTellsAKnownBuildFromAnUnknownOne) {
    struct Case {
        const char* name;
        const std::string* supported;
        const char* line;
    };
    const Case cases[] = {
        {"unknown host", nullptr, "[HalvorneSDK] Unknown host; diagnostics only."},
        {"supported build", &selfSupported,
         "[HalvorneSDK] Known research build; diagnostics only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv build("HALVORNE_SUPPORTED_BUILD", c.supported);
        DiagnosticsCapture capture;
        ASSERT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_Ok);
        ASSERT_EQ(QuarroInternal_Shutdown(), SdkStatus_Ok);
        const SdkBinaryInfo host = inspectedHost();
        // A run writes three lines: the host line, the hash from the inspected host, and the stop
        // line.
        EXPECT_EQ(capture.lines(),
                  (Lines{c.line, "[HalvorneSDK] " + std::string(host.sha256Hex), stopped}));
    }
}

TEST_F(HostDiagnostics, HookModeIsRefusedEveryTimeWithItsLine) {
    DiagnosticsCapture capture;
    // Hook mode is the second argument 1; it is refused both before and after a normal start, and
    // with its own status rather than AlreadyInitialized.
    EXPECT_EQ(QuarroInternal_Initialize(2, 1), SdkStatus_HooksUnavailable);
    ASSERT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_Ok);
    EXPECT_EQ(QuarroInternal_Initialize(2, 1), SdkStatus_HooksUnavailable);
    const Lines lines = capture.lines();
    // The four lines are a refusal, the normal start's host and hash lines, and a second refusal.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], refusal);
    EXPECT_EQ(lines[3], refusal);
    SdkBinaryInfo info = recordOf(0);
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_Ok)
        << "hook mode leaves diagnostics running";
}

TEST_F(HostDiagnostics, BadArgumentsAreRefusedSilently) {
    DiagnosticsCapture capture;
    // Neither 3 nor 1 is accepted as the first argument, 2 is not accepted as the second, and
    // Bootstrap takes only null. None of these calls writes a line.
    EXPECT_EQ(QuarroInternal_Initialize(3, 0), SdkStatus_InvalidArgument);
    EXPECT_EQ(QuarroInternal_Initialize(1, 0), SdkStatus_InvalidArgument);
    EXPECT_EQ(QuarroInternal_Initialize(2, 2), SdkStatus_InvalidArgument);
    int reserved = 0;
    EXPECT_EQ(QuarroInternal_Bootstrap(&reserved), SdkStatus_InvalidArgument);
    EXPECT_EQ(capture.lines(), Lines{});
    SdkBinaryInfo info = recordOf(0xAB);
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_InvalidArgument)
        << "nothing was started";
}

TEST_F(HostDiagnostics, StartStartStopStopReportsAndLogsEachTransitionOnce) {
    DiagnosticsCapture capture;
    EXPECT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_Ok);
    // A second start reports AlreadyInitialized and a second shutdown still reports Ok, but only
    // the first of each writes lines: three in all.
    EXPECT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_AlreadyInitialized);
    EXPECT_EQ(QuarroInternal_Shutdown(), SdkStatus_Ok);
    EXPECT_EQ(QuarroInternal_Shutdown(), SdkStatus_Ok);
    const Lines lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], stopped);
}

TEST_F(HostDiagnostics, HostInfoIsTheHostsIdentificationWhileRunning) {
    SdkBinaryInfo info = recordOf(0xAB);
    SdkBinaryInfo empty = recordOf(0);
    // While nothing runs, the record is zeroed except for size, which is why it is compared with
    // recordOf(0).
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_InvalidArgument);
    EXPECT_EQ(std::memcmp(&info, &empty, sizeof info), 0) << "zeroed, size kept, while not running";

    DiagnosticsCapture quiet;
    // Bootstrap with null starts diagnostics just as Initialize(2, 0) does in the other tests.
    ASSERT_EQ(QuarroInternal_Bootstrap(nullptr), SdkStatus_Ok);
    info = recordOf(0xAB);
    ASSERT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_Ok);
    const SdkBinaryInfo host = inspectedHost();
    EXPECT_EQ(std::memcmp(&info, &host, sizeof info), 0);

    // A size other than the record's own is refused, and the record is left byte for byte as it
    // was.
    for (uint32_t size : {87u, 89u}) {
        SCOPED_TRACE(size);
        SdkBinaryInfo wrong = recordOf(0xAB);
        wrong.size = size;
        const SdkBinaryInfo before = wrong;
        EXPECT_EQ(QuarroInternal_GetHostInfo(&wrong), SdkStatus_InvalidArgument);
        EXPECT_EQ(std::memcmp(&wrong, &before, sizeof wrong), 0);
    }
    EXPECT_EQ(QuarroInternal_GetHostInfo(nullptr), SdkStatus_InvalidArgument);

    ASSERT_EQ(QuarroInternal_Shutdown(), SdkStatus_Ok);
    info = recordOf(0xAB);
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_InvalidArgument);
    EXPECT_EQ(std::memcmp(&info, &empty, sizeof info), 0) << "forgotten after shutdown";
}

TEST_F(HostDiagnostics, AKitStartedByAnotherComponentFailsTheStart) {
    // The kit is started outside the library first. The library's start then fails with
    // InternalError, logs the kit's status name and leaves the kit running.
    ASSERT_EQ(hookkit::initialize(), hookkit::Ok);
    DiagnosticsCapture capture;
    EXPECT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_InternalError);
    EXPECT_EQ(
        capture.lines(),
        Lines{"[HalvorneSDK] " + std::string(hookkit::statusName(hookkit::AlreadyInitialized))});
    SdkBinaryInfo info = recordOf(0);
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_InvalidArgument)
        << "diagnostics did not start";
    EXPECT_EQ(hookkit::uninitialize(), hookkit::Ok) << "the other component's kit was left alone";
}

TEST_F(HostDiagnostics, AKitThatCannotBeStoppedKeepsDiagnosticsRunning) {
    DiagnosticsCapture quiet;
    ASSERT_EQ(QuarroInternal_Initialize(2, 0), SdkStatus_Ok);
    // Stops the first monitor so that only capture's reader waits on the shared events from here
    // on.
    quiet.lines();
    ASSERT_EQ(hookkit::uninitialize(), hookkit::Ok);  // stopped behind the library's back

    DiagnosticsCapture capture;
    // Shutdown cannot stop the kit, so it fails and logs NotInitialized's name while the SDK stays
    // initialised.
    EXPECT_EQ(QuarroInternal_Shutdown(), SdkStatus_InternalError);
    EXPECT_EQ(capture.lines(),
              Lines{"[HalvorneSDK] " + std::string(hookkit::statusName(hookkit::NotInitialized))});
    SdkBinaryInfo info = recordOf(0);
    EXPECT_EQ(QuarroInternal_GetHostInfo(&info), SdkStatus_Ok) << "still initialised";

    // Restarting the kit lets the real shutdown succeed, leaving a clean state for TearDown.
    ASSERT_EQ(hookkit::initialize(), hookkit::Ok);
    EXPECT_EQ(QuarroInternal_Shutdown(), SdkStatus_Ok);
}

TEST(HookKit, StatusNamesAreDistinctAndNeverNull) {
    // -1 and 99 are both unknown values. Index 3 stands for the shared unknown name, so indexes 0
    // to 3 are compared pairwise for distinctness.
    const int statuses[] = {hookkit::Ok, hookkit::AlreadyInitialized, hookkit::NotInitialized, -1,
                            99};
    std::vector<std::string> names;
    for (int status : statuses) {
        SCOPED_TRACE(status);
        const char* name = hookkit::statusName(status);
        ASSERT_NE(name, nullptr);
        names.emplace_back(name);
    }
    EXPECT_EQ(names[3], names[4]) << "unknown values share one name";
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            EXPECT_NE(names[i], names[j]);
        }
    }
}

}  // namespace
}  // namespace halvorne::test
