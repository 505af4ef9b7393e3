// What a whole capture of a frozen world costs through the exports, against the floor of any
// reader: every memory block of the world read once, in batches; and what a new session's
// first capture costs against a steady one. Runs the small, medium and
// large worlds (or the one named by --world=NAME, as the smoke run does) and prints, per world,
// both medians, their ratio, the capture's own peak memory beside the bytes of the records it
// holds, and the cost per record, so that a reader sees how the cost grows with the world. With
// repetitions, each memory and record figure is their median, followed by their mean and
// standard deviation, also when only the aggregates are reported.

#include <malloc.h>
#include <sys/uio.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

constexpr double kRatioGoal = 2.0;
constexpr double kMemoryGoal = 1.5;
constexpr double kFirstCaptureGoal = 1.5;
const char* const kCaptureName = "BM_CaptureAndCopyOut";
const char* const kFirstCaptureName = "BM_FirstCaptureOfASession";
const char* const kFloorName = "BM_ReadEveryBlockOnce";

struct World {
    std::string name;
    std::string option;  // the simulator's --world value
};

// In growing size; the medium world is the one the application was tried on live.
const std::vector<World> kWorlds = {
    {"small", "small"},
    {"medium",
     "tracks=10000,signals=5000,stations=300,trains=500,path=100,reservations=10000,"
     "occupations=10000"},
    {"large", "large"},
};

SimulatedGame& frozenGame(const World& world) {
    static std::map<std::string, std::unique_ptr<SimulatedGame>> games;
    std::unique_ptr<SimulatedGame>& game = games[world.name];
    if (!game) {
        supportSimulatorBuild();
        game = std::make_unique<SimulatedGame>(GameOptions{.world = world.option, .tickMs = 0});
    }
    return *game;
}

// A /proc/self/status figure in kilobytes, 0 when absent.
std::int64_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    }
    return 0;
}

// Gives freed memory back and forgets the peak resident size so far, so that the next peak is
// the next step's own and is not hidden by memory an earlier step left to the allocator.
void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double mebibytes(std::int64_t kilobytes) { return double(kilobytes) / 1024.0; }

template <typename Record>
std::uint64_t bytesOf(const CopiedKind<Record>& kind) {
    return kind.records.size() * sizeof(Record);
}

template <typename Record>
std::uint64_t bytesOf(const std::map<std::uint64_t, CopiedKind<Record>>& perTrain) {
    std::uint64_t bytes = 0;
    for (const auto& [train, kind] : perTrain) bytes += bytesOf(kind);
    return bytes;
}

// The bytes of every record a snapshot holds, as the copy-out hands them over.
std::uint64_t recordBytes(const SnapshotCopies& c) {
    return bytesOf(c.trains) + bytesOf(c.services) + bytesOf(c.details) + bytesOf(c.tracks) +
           bytesOf(c.stations) + bytesOf(c.platforms) + bytesOf(c.signals) + bytesOf(c.nodes) +
           bytesOf(c.signalStates) + bytesOf(c.signalTextures) + bytesOf(c.lineStops) +
           bytesOf(c.paths) + bytesOf(c.reservations) + bytesOf(c.occupations);
}

template <typename Record>
std::uint64_t countOf(const std::map<std::uint64_t, CopiedKind<Record>>& perTrain) {
    std::uint64_t count = 0;
    for (const auto& [train, kind] : perTrain) count += kind.records.size();
    return count;
}

std::uint64_t recordCount(const SnapshotCopies& c) {
    return c.trains.records.size() * 3 + c.tracks.records.size() + c.stations.records.size() +
           c.platforms.records.size() + c.signals.records.size() * 3 + c.nodes.records.size() +
           countOf(c.lineStops) + countOf(c.paths) + c.reservations.records.size() +
           c.occupations.records.size();
}

// The caller's copies are reused from one capture to the next, as the floor reuses its buffers,
// so that what is measured is the library's work and not the caller's first touch of memory.
bool captureAndCopy(SessionHandle session, SnapshotCopies& copies) {
    SnapshotHandle snapshot = 0;
    if (QuarroInternal_CaptureSnapshot(session, &snapshot) != SdkStatus_Ok) return false;
    copySnapshotInto(snapshot, copies);
    benchmark::DoNotOptimize(copies.trains.records.data());
    return QuarroInternal_ReleaseSnapshot(snapshot) == SdkStatus_Ok;
}

// One capture alone, before any copy-out: its peak extra resident memory, and the records the
// snapshot it made holds, copied into `copies`. False when the capture fails.
bool measureCaptureMemory(SessionHandle session, SnapshotCopies& copies, benchmark::State& state) {
    resetPeakMemory();
    const std::int64_t before = statusKilobytes("VmRSS");
    SnapshotHandle snapshot = 0;
    if (QuarroInternal_CaptureSnapshot(session, &snapshot) != SdkStatus_Ok) return false;
    const std::int64_t peak = statusKilobytes("VmHWM");
    copySnapshotInto(snapshot, copies);
    QuarroInternal_ReleaseSnapshot(snapshot);
    state.counters["capture_peak_MiB"] = mebibytes(peak - before);
    state.counters["records_MiB"] = double(recordBytes(copies)) / (1024.0 * 1024.0);
    state.counters["records"] = double(recordCount(copies));
    return true;
}

void BM_CaptureAndCopyOut(benchmark::State& state, const World& world) {
    GameSession session(frozenGame(world).processId());
    if (session.openStatus() != SdkStatus_Ok) {
        state.SkipWithError("no session on the simulator");
        return;
    }
    SnapshotCopies copies;
    if (!measureCaptureMemory(session.handle(), copies, state)) {
        state.SkipWithError("capture failed");
        return;
    }
    resetPeakMemory();
    const std::int64_t before = statusKilobytes("VmRSS");
    for (auto _ : state) {
        if (!captureAndCopy(session.handle(), copies)) {
            state.SkipWithError("capture failed");
            return;
        }
    }
    state.counters["peak_extra_MiB"] = mebibytes(statusKilobytes("VmHWM") - before);
}

// A new session's first capture and copy-out, as a reader pays it after it closed its session
// on a failed capture: each iteration opens a session of its own, outside the timing, after
// earlier sessions have captured. The caller's copies are reused, as in the steady case.
void BM_FirstCaptureOfASession(benchmark::State& state, const World& world) {
    const std::uint32_t processId = frozenGame(world).processId();
    SnapshotCopies copies;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<GameSession>(processId);
        if (session->openStatus() != SdkStatus_Ok) {
            state.SkipWithError("no session on the simulator");
            return;
        }
        state.ResumeTiming();
        if (!captureAndCopy(session->handle(), copies)) {
            state.SkipWithError("capture failed");
            return;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

// Every block of the world with its own destination, in batches of as many as one call takes.
void BM_ReadEveryBlockOnce(benchmark::State& state, const World& world) {
    const SimulatedGame& game = frozenGame(world);
    std::vector<iovec> local;
    std::vector<iovec> remote;
    std::vector<std::vector<std::uint8_t>> buffers;
    for (const auto& block : game.description()["memory"]) {
        const auto address = block[0].get<std::uint64_t>();
        const auto size = block[1].get<std::uint64_t>();
        buffers.emplace_back(size);
        local.push_back({buffers.back().data(), size});
        remote.push_back({reinterpret_cast<void*>(address), size});
    }
    std::uint64_t total = 0;
    for (const iovec& block : remote) total += block.iov_len;
    for (auto _ : state) {
        std::uint64_t read = 0;
        for (std::size_t first = 0; first < local.size(); first += IOV_MAX) {
            const std::size_t count = std::min<std::size_t>(IOV_MAX, local.size() - first);
            const ssize_t got = process_vm_readv(static_cast<pid_t>(game.processId()),
                                                 &local[first], count, &remote[first], count, 0);
            if (got > 0) read += static_cast<std::uint64_t>(got);
        }
        if (read != total) {
            state.SkipWithError("a block could not be read");
            return;
        }
    }
    state.counters["blocks"] = double(remote.size());
    state.counters["MiB"] = double(total) / (1024.0 * 1024.0);
}

// Registers both benchmarks of each measured world, the worlds in growing size.
void registerWorlds(const std::string& only) {
    for (const World& world : kWorlds) {
        if (!only.empty() && world.name != only) continue;
        benchmark::RegisterBenchmark((std::string(kCaptureName) + "/" + world.name).c_str(),
                                     BM_CaptureAndCopyOut, world)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(kFirstCaptureName) + "/" + world.name).c_str(),
                                     BM_FirstCaptureOfASession, world)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(kFloorName) + "/" + world.name).c_str(),
                                     BM_ReadEveryBlockOnce, world)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// What the summary keeps of one benchmark: its median time and the median of each counter (or,
// without repetitions, its only run's), and with repetitions each counter's mean and standard
// deviation over them.
struct Measured {
    double ms = 0;
    benchmark::UserCounters counters;
    benchmark::UserCounters means;
    benchmark::UserCounters deviations;
};

// Keeps the median of each benchmark and prints, per world, the figures beside the goals.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the aggregates come after the runs they sum up, and only they come
    // when the runs are not reported.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const bool known = measured_.count(name) != 0;
            Measured& measured = measured_[name];
            if ((run.run_type == Run::RT_Iteration && !known) || run.aggregate_name == "median") {
                measured.ms = run.GetAdjustedRealTime();
                measured.counters = run.counters;
            } else if (run.aggregate_name == "mean") {
                measured.means = run.counters;
            } else if (run.aggregate_name == "stddev") {
                measured.deviations = run.counters;
            }
        }
    }

    void printSummary() const {
        for (const World& world : kWorlds) {
            const std::string capture = std::string(kCaptureName) + "/" + world.name;
            const std::string floor = std::string(kFloorName) + "/" + world.name;
            if (!measured_.count(capture) && !measured_.count(floor)) continue;
            if (!measured_.count(capture) || !measured_.count(floor)) {
                std::cout << world.name << " world: a measurement is missing\n";
                continue;
            }
            printWorld(world.name, measured_.at(capture), measured_.at(floor).ms);
            const std::string first = std::string(kFirstCaptureName) + "/" + world.name;
            if (measured_.count(first)) {
                std::cout << world.name << " world, median first capture + copy-out of a session: "
                          << measured_.at(first).ms << " ms, ratio to a steady one "
                          << measured_.at(first).ms / measured_.at(capture).ms
                          << " (goal <= " << kFirstCaptureGoal << ")\n";
            }
        }
    }

private:
    static double valueOf(const benchmark::UserCounters& counters, const char* name) {
        const auto found = counters.find(name);
        return found == counters.end() ? 0.0 : double(found->second);
    }

    static double counter(const Measured& m, const char* name) { return valueOf(m.counters, name); }

    // The counter's median and unit followed, with repetitions, by its mean and standard
    // deviation.
    static std::string counterText(const Measured& m, const char* name, const char* unit) {
        std::ostringstream text;
        text << counter(m, name) << " " << unit;
        if (m.means.count(name) != 0) {
            text << " (mean " << valueOf(m.means, name) << ", stddev "
                 << valueOf(m.deviations, name) << ")";
        }
        return text.str();
    }

    static void printWorld(const std::string& name, const Measured& capture, double floorMs) {
        const double records = counter(capture, "records");
        const double recordsMiB = counter(capture, "records_MiB");
        const double capturePeak = counter(capture, "capture_peak_MiB");
        std::cout << name << " world, median capture + copy-out: " << capture.ms << " ms\n"
                  << name << " world, median floor (every block read once): " << floorMs << " ms\n"
                  << name << " world, ratio capture/floor: " << capture.ms / floorMs
                  << " (goal <= " << kRatioGoal << ")\n"
                  << name << " world, capture peak extra memory: "
                  << counterText(capture, "capture_peak_MiB", "MiB") << " for "
                  << counterText(capture, "records_MiB", "MiB") << " of records, ratio "
                  << (recordsMiB > 0 ? capturePeak / recordsMiB : 0.0)
                  << " (goal <= " << kMemoryGoal << ")\n"
                  << name << " world, peak extra memory of capture + copy-out: "
                  << counterText(capture, "peak_extra_MiB", "MiB") << "\n"
                  << name << " world, " << counterText(capture, "records", "records") << ", "
                  << (records > 0 ? capture.ms * 1000.0 / records : 0.0) << " us per record\n";
    }

    std::map<std::string, Measured> measured_;
};

}  // namespace
}  // namespace brannock::testing

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string worldOption = "--world=";
    std::string only;
    if (argc > 1 && std::string(argv[argc - 1]).rfind(worldOption, 0) == 0) {
        only = std::string(argv[--argc]).substr(worldOption.size());
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    brannock::testing::registerWorlds(only);
    brannock::testing::MedianReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return ran == 0 ? 1 : 0;
}
