// What a whole capture of the large, frozen world costs through the exports, against the floor
// of any reader: every memory block of the world read once, in batches. Prints both medians,
// their ratio and the library's peak extra memory beside the goals.

#include <sys/uio.h>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

constexpr double kRatioGoal = 2.0;
constexpr double kCaptureGoalMs = 60.0;
const char* const kCaptureName = "BM_CaptureAndCopyOut";
const char* const kFloorName = "BM_ReadEveryBlockOnce";

// The measured world: "large" unless --world=NAME says otherwise (the smoke run's "small").
std::string measuredWorld = "large";

SimulatedGame& frozenGame() {
    static const std::unique_ptr<SimulatedGame> game = [] {
        supportSimulatorBuild();
        return std::make_unique<SimulatedGame>(GameOptions{.world = measuredWorld, .tickMs = 0});
    }();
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

// Forgets the peak resident size so far, so that the next peak is the next step's own.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool captureAndCopy(SessionHandle session) {
    SnapshotHandle snapshot = 0;
    if (QuarroInternal_CaptureSnapshot(session, &snapshot) != SdkStatus_Ok) return false;
    const SnapshotCopies copies = copySnapshot(snapshot);
    benchmark::DoNotOptimize(copies.trains.records.data());
    return QuarroInternal_ReleaseSnapshot(snapshot) == SdkStatus_Ok;
}

void BM_CaptureAndCopyOut(benchmark::State& state) {
    GameSession session(frozenGame().processId());
    if (session.openStatus() != SdkStatus_Ok) {
        state.SkipWithError("no session on the simulator");
        return;
    }
    resetPeakMemory();
    const std::int64_t before = statusKilobytes("VmRSS");
    for (auto _ : state) {
        if (!captureAndCopy(session.handle())) {
            state.SkipWithError("capture failed");
            return;
        }
    }
    state.counters["peak_extra_MiB"] = double(statusKilobytes("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_CaptureAndCopyOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every block of the world with its own destination, in batches of as many as one call takes.
void BM_ReadEveryBlockOnce(benchmark::State& state) {
    const SimulatedGame& game = frozenGame();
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
            const ssize_t got = process_vm_readv(static_cast<pid_t>(game.processId()), &local[first],
                                                 count, &remote[first], count, 0);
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
BENCHMARK(BM_ReadEveryBlockOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the median (or, without repetitions, the only run) of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                const std::string name = run.run_name.function_name;
                if (median || !medianMs_.count(name)) medianMs_[name] = run.GetAdjustedRealTime();
                if (run.counters.count("peak_extra_MiB")) peakMiB_ = run.counters.at("peak_extra_MiB");
            }
        }
    }
    void printSummary() const {
        if (!medianMs_.count(kCaptureName) || !medianMs_.count(kFloorName)) {
            std::cout << "capture benchmark: a measurement is missing\n";
            return;
        }
        const double capture = medianMs_.at(kCaptureName);
        const double floor = medianMs_.at(kFloorName);
        std::cout << measuredWorld << " world, median capture + copy-out: " << capture << " ms (goal < "
                  << kCaptureGoalMs << " ms)\n"
                  << measuredWorld << " world, median floor (every block read once): " << floor << " ms\n"
                  << "ratio capture/floor: " << capture / floor << " (goal <= " << kRatioGoal << ")\n"
                  << "library peak extra memory: " << peakMiB_ << " MiB\n";
    }

private:
    std::map<std::string, double> medianMs_;
    double peakMiB_ = 0;
};

}  // namespace
}  // namespace brannock::testing

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string worldOption = "--world=";
    if (argc > 1 && std::string(argv[argc - 1]).rfind(worldOption, 0) == 0) {
        brannock::testing::measuredWorld = std::string(argv[--argc]).substr(worldOption.size());
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    brannock::testing::MedianReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return ran == 0 ? 1 : 0;
}
