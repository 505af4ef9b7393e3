#include "scripted_sdk.h"

#include "interface/status_text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace scripted {

namespace {

using quarro::SdkEntry;

ScriptedSdk* active = nullptr;

std::string shortName(SdkEntry entry) {
    constexpr std::size_t prefixLength = std::char_traits<char>::length("QuarroInternal_");
    return quarro::sdkEntryName(entry) + prefixLength;
}

// Applies the script's failures for one call; returns Ok when the call proceeds normally.
SdkStatus scriptedFailure(SdkEntry entry, bool countQuery, std::uint64_t train) {
    ScriptedSdk& sdk = ScriptedSdk::current();
    const std::string name = shortName(entry);
    sdk.calls.push_back(Call{name, countQuery, train});
    if (sdk.onCall) sdk.onCall(name);
    if (sdk.script.throwingCall == name) throw std::runtime_error("scripted failure in " + name);
    const auto& failures = countQuery ? sdk.script.countFailures : sdk.script.copyFailures;
    const auto failure = failures.find(name);
    return failure == failures.end() ? SdkStatus{SdkStatus_Ok} : failure->second;
}

bool knownSnapshot(SnapshotHandle snapshot) {
    const auto& captured = ScriptedSdk::current().capturedSnapshots;
    return std::find(captured.begin(), captured.end(), snapshot) != captured.end();
}

// The count-then-copy protocol over one list of records.
template <typename Record>
SdkStatus answerCopy(SdkEntry entry, SnapshotHandle snapshot, std::uint64_t train,
                     const std::vector<Record>* records, Record* dst, std::uint32_t capacity,
                     std::uint32_t* count) {
    if (count == nullptr || (dst == nullptr && capacity != 0)) return SdkStatus_InvalidArgument;
    *count = 0;
    const bool countQuery = dst == nullptr;
    if (const SdkStatus failure = scriptedFailure(entry, countQuery, train);
        failure != SdkStatus_Ok)
        return failure;
    if (!knownSnapshot(snapshot)) return SdkStatus_InvalidHandle;
    if (records == nullptr) return SdkStatus_DataUnavailable;
    *count = static_cast<std::uint32_t>(records->size());
    if (countQuery) return SdkStatus_Ok;
    if (capacity < records->size()) return SdkStatus_BufferTooSmall;
    std::copy(records->begin(), records->end(), dst);
    return SdkStatus_Ok;
}

template <typename Record>
const std::vector<Record>* present(const std::vector<Record>& records) {
    return &records;
}

template <typename Record>
const std::vector<Record>* present(const std::optional<std::vector<Record>>& records) {
    return records ? &*records : nullptr;
}

template <typename Member>
struct RecordsOf;
template <typename Record>
struct RecordsOf<std::vector<Record> Script::*> {
    using type = Record;
};
template <typename Record>
struct RecordsOf<std::optional<std::vector<Record>> Script::*> {
    using type = Record;
};
template <typename Record>
struct RecordsOf<std::map<std::uint64_t, std::vector<Record>> Script::*> {
    using type = Record;
};

template <SdkEntry Entry, auto Member>
SdkStatus copyKind(SnapshotHandle snapshot, typename RecordsOf<decltype(Member)>::type* dst,
                   std::uint32_t capacity, std::uint32_t* count) {
    const auto guard = ScriptedSdk::current().enter();
    return answerCopy(Entry, snapshot, 0, present(ScriptedSdk::current().script.*Member), dst,
                      capacity, count);
}

template <SdkEntry Entry, auto Member>
SdkStatus copyOfTrain(SnapshotHandle snapshot, std::uint64_t train,
                      typename RecordsOf<decltype(Member)>::type* dst, std::uint32_t capacity,
                      std::uint32_t* count) {
    const auto guard = ScriptedSdk::current().enter();
    const auto& byTrain = ScriptedSdk::current().script.*Member;
    const auto entry = byTrain.find(train);
    return answerCopy(Entry, snapshot, train, entry == byTrain.end() ? nullptr : &entry->second,
                      dst, capacity, count);
}

SdkStatus getVersion(SdkVersion* version) {
    const auto guard = ScriptedSdk::current().enter();
    if (version == nullptr || version->size != sizeof(SdkVersion)) return SdkStatus_InvalidArgument;
    if (const SdkStatus failure = scriptedFailure(SdkEntry::GetVersion, false, 0);
        failure != SdkStatus_Ok)
        return failure;
    *version = ScriptedSdk::current().script.version;
    version->size = sizeof(SdkVersion);
    return ScriptedSdk::current().script.versionStatus;
}

SdkStatus openProcess(std::uint32_t abi, std::uint32_t processId, SessionHandle* session) {
    const auto guard = ScriptedSdk::current().enter();
    if (session == nullptr) return SdkStatus_InvalidArgument;
    *session = 0;
    if (abi != HALVORNE_SDK_ABI) return SdkStatus_InvalidArgument;
    if (const SdkStatus failure = scriptedFailure(SdkEntry::OpenProcess, false, processId);
        failure != SdkStatus_Ok)
        return failure;
    ScriptedSdk& sdk = ScriptedSdk::current();
    if (sdk.script.openStatus != SdkStatus_Ok) return sdk.script.openStatus;
    sdk.openedProcesses.push_back(processId);
    *session = sdk.nextSession++;
    return SdkStatus_Ok;
}

SdkStatus captureSnapshot(SessionHandle, SnapshotHandle* snapshot) {
    const auto guard = ScriptedSdk::current().enter();
    *snapshot = 0;
    if (const SdkStatus failure = scriptedFailure(SdkEntry::CaptureSnapshot, false, 0);
        failure != SdkStatus_Ok)
        return failure;
    ScriptedSdk& sdk = ScriptedSdk::current();
    if (sdk.script.captureStatus != SdkStatus_Ok) return sdk.script.captureStatus;
    *snapshot = sdk.nextSnapshot++;
    sdk.capturedSnapshots.push_back(*snapshot);
    return SdkStatus_Ok;
}

SdkStatus getSnapshotInfo(SnapshotHandle snapshot, SdkSnapshotInfo* info) {
    const auto guard = ScriptedSdk::current().enter();
    if (info == nullptr || info->size != sizeof(SdkSnapshotInfo)) return SdkStatus_InvalidArgument;
    if (const SdkStatus failure = scriptedFailure(SdkEntry::GetSnapshotInfo, false, 0);
        failure != SdkStatus_Ok)
        return failure;
    ScriptedSdk& sdk = ScriptedSdk::current();
    if (sdk.script.infoStatus != SdkStatus_Ok) return sdk.script.infoStatus;
    if (!knownSnapshot(snapshot)) return SdkStatus_InvalidHandle;
    info->abi = HALVORNE_SDK_ABI;
    info->tag = 3;
    info->capturedAtMs = static_cast<std::int64_t>(snapshot) * 1000;
    info->trainCount = static_cast<std::uint32_t>(sdk.script.trains.size());
    info->trackCount = static_cast<std::uint32_t>(sdk.script.tracks.size());
    info->stationCount = static_cast<std::uint32_t>(sdk.script.stations.size());
    info->signalCount = static_cast<std::uint32_t>(sdk.script.signals.size());
    return SdkStatus_Ok;
}

SdkStatus releaseSnapshot(SnapshotHandle snapshot) {
    const auto guard = ScriptedSdk::current().enter();
    ScriptedSdk::current().releasedSnapshots.push_back(snapshot);
    return knownSnapshot(snapshot) ? SdkStatus_Ok : SdkStatus_InvalidHandle;
}

SdkStatus closeSession(SessionHandle session) {
    const auto guard = ScriptedSdk::current().enter();
    ScriptedSdk::current().closedSessions.push_back(session);
    return SdkStatus_Ok;
}

template <SdkEntry entry>
void install(quarro::SdkEntryTable& table, quarro::SdkEntryFunction<entry> answer) {
    table[static_cast<std::size_t>(entry)] = reinterpret_cast<QFunctionPointer>(answer);
}

void installAll(quarro::SdkEntryTable& table) {
    install<SdkEntry::StatusString>(table, &halvorne::statusText);
    install<SdkEntry::GetVersion>(table, &getVersion);
    install<SdkEntry::OpenProcess>(table, &openProcess);
    install<SdkEntry::CaptureSnapshot>(table, &captureSnapshot);
    install<SdkEntry::GetSnapshotInfo>(table, &getSnapshotInfo);
    install<SdkEntry::ReleaseSnapshot>(table, &releaseSnapshot);
    install<SdkEntry::CloseSession>(table, &closeSession);
    install<SdkEntry::CopyTrains>(table, &copyKind<SdkEntry::CopyTrains, &Script::trains>);
    install<SdkEntry::CopyTrainServices>(table,
                                         &copyKind<SdkEntry::CopyTrainServices, &Script::services>);
    install<SdkEntry::CopyTrainDetails>(table,
                                        &copyKind<SdkEntry::CopyTrainDetails, &Script::details>);
    install<SdkEntry::CopyTracks>(table, &copyKind<SdkEntry::CopyTracks, &Script::tracks>);
    install<SdkEntry::CopyStations>(table, &copyKind<SdkEntry::CopyStations, &Script::stations>);
    install<SdkEntry::CopyPlatforms>(table, &copyKind<SdkEntry::CopyPlatforms, &Script::platforms>);
    install<SdkEntry::CopySignals>(table, &copyKind<SdkEntry::CopySignals, &Script::signals>);
    install<SdkEntry::CopyTrackNodes>(table, &copyKind<SdkEntry::CopyTrackNodes, &Script::nodes>);
    install<SdkEntry::CopySignalStates>(
        table, &copyKind<SdkEntry::CopySignalStates, &Script::signalStates>);
    install<SdkEntry::CopySignalTextures>(
        table, &copyKind<SdkEntry::CopySignalTextures, &Script::signalTextures>);
    install<SdkEntry::CopyTrackReservations>(
        table, &copyKind<SdkEntry::CopyTrackReservations, &Script::reservations>);
    install<SdkEntry::CopyTrackOccupations>(
        table, &copyKind<SdkEntry::CopyTrackOccupations, &Script::occupations>);
    install<SdkEntry::CopyTrainLineStops>(
        table, &copyOfTrain<SdkEntry::CopyTrainLineStops, &Script::lineStops>);
    install<SdkEntry::CopyTrainPathTracks>(
        table, &copyOfTrain<SdkEntry::CopyTrainPathTracks, &Script::paths>);
}

}  // namespace

ScriptedSdk::ScriptedSdk(Script script)
    : script(std::move(script)), previousTable(quarro::sdkEntryTable()) {
    active = this;
    installAll(quarro::sdkEntryTable());
}

ScriptedSdk::~ScriptedSdk() {
    quarro::sdkEntryTable() = previousTable;
    active = nullptr;
}

ScriptedSdk& ScriptedSdk::current() {
    if (active == nullptr) throw std::logic_error("no scripted SDK is installed");
    return *active;
}

void ScriptedSdk::hold() {
    const std::lock_guard guard(lock);
    held = true;
}

void ScriptedSdk::release() {
    {
        const std::lock_guard guard(lock);
        held = false;
    }
    gate.notify_all();
}

std::unique_lock<std::mutex> ScriptedSdk::enter() {
    std::unique_lock guard(lock);
    gate.wait(guard, [this] { return !held; });
    return guard;
}

int ScriptedSdk::callCount(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Call& call) { return call.name == name; }));
}

}  // namespace scripted
