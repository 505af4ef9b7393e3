#pragma once

// A test double for the SDK library: while a ScriptedSdk exists, the forwarding entry points
// lead to it, and it answers every export from the records and failures its script holds.

#include <HalvorneSDK.h>

#include "pipeline/sdk_entry_table.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace scripted {

struct Script {
    std::vector<SdkTrain> trains;
    std::vector<SdkTrainService> services;
    std::vector<SdkTrainDetail> details;
    std::vector<SdkTrack> tracks;
    std::vector<SdkStation> stations;
    std::vector<SdkPlatform> platforms;
    std::vector<SdkSignal> signals;
    std::vector<SdkTrackNode> nodes;
    std::vector<SdkSignalState> signalStates;
    std::vector<SdkSignalTexture> signalTextures;
    // A train without an entry is unknown to the library for that kind (status 8).
    std::map<std::uint64_t, std::vector<SdkLineStop>> lineStops;
    std::map<std::uint64_t, std::vector<SdkPathTrack>> paths;
    // Absent: the kind was not captured (status 8).
    std::optional<std::vector<SdkTrackSpan>> reservations = std::vector<SdkTrackSpan>{};
    std::optional<std::vector<SdkTrackSpan>> occupations = std::vector<SdkTrackSpan>{};

    SdkVersion version{sizeof(SdkVersion), HALVORNE_SDK_ABI, 0, 7, 0};
    SdkStatus versionStatus = SdkStatus_Ok;
    SdkStatus openStatus = SdkStatus_Ok;
    SdkStatus captureStatus = SdkStatus_Ok;
    SdkStatus infoStatus = SdkStatus_Ok;
    // By short call name ("CopyTracks"): the status a count query or a copy answers instead.
    std::map<std::string, SdkStatus> countFailures;
    std::map<std::string, SdkStatus> copyFailures;
    // A call that fails with an ordinary C++ exception rather than a status.
    std::string throwingCall;
};

struct Call {
    std::string name;  // short name, e.g. "CopyTracks"
    bool countQuery = false;
    std::uint64_t train = 0;
};

// Every answer runs under one lock, so a reader thread may call while the test edits the
// script through edit() and looks at the records through inspect().
class ScriptedSdk {
public:
    explicit ScriptedSdk(Script script = {});
    ~ScriptedSdk();
    ScriptedSdk(const ScriptedSdk&) = delete;
    ScriptedSdk& operator=(const ScriptedSdk&) = delete;

    static ScriptedSdk& current();

    // Number of calls of the given short name (count queries and copies alike).
    int callCount(const std::string& name) const;

    template <typename Edit>
    void edit(Edit change) {
        const std::lock_guard guard(lock);
        change(script);
    }

    template <typename Look>
    auto inspect(Look look) const {
        const std::lock_guard guard(lock);
        return look(*this);
    }

    // While held, every library call waits (a game whose capture hangs).
    void hold();
    void release();
    // Entered by every answer: waits while held, then takes the lock.
    std::unique_lock<std::mutex> enter();

    Script script;
    SnapshotHandle nextSnapshot = 41;
    std::vector<SnapshotHandle> capturedSnapshots;
    std::vector<SnapshotHandle> releasedSnapshots;
    std::vector<SessionHandle> closedSessions;
    std::vector<std::uint32_t> openedProcesses;
    SessionHandle nextSession = 1001;
    std::vector<Call> calls;
    // Called with the short name of every call the script answers, under the lock: a test's way
    // of letting a call take time on a clock of its own.
    std::function<void(const std::string&)> onCall;

private:
    mutable std::mutex lock;
    std::condition_variable gate;
    bool held = false;
    quarro::SdkEntryTable previousTable;
};

}  // namespace scripted
