/*
 * Derives a service's clock fields from the raw game clock. The clock is scaled by 10,000, the
 * wall clock is read from the runtime state, and each flagged service time becomes a delta to the
 * game clock. planServiceClockReads announces the same wall clock read so that a batched capture
 * can serve it ahead.
 */
#include "capture/trains/train_clock.h"

#include <algorithm>

namespace halvorne {

namespace {

constexpr std::uint64_t kLatestRawGameClock = 9'999'999'999'999ull;
constexpr std::uint64_t kGameClockScale = 10'000;
constexpr std::uint64_t kFirstWallClockBeyondYear2999 = 32'503'680'000ull;  // 3000-01-01, Unix s
constexpr double kDeltaScale = 1'000'000.0;

double deltaTo(std::uint64_t time, std::uint64_t gameClock) {
    // Subtracting unsigned and then casting to signed lets a time before the clock give a negative
    // delta; for example, time 5,000,000 against clock 7,000,000 gives -2.0.
    return static_cast<double>(static_cast<std::int64_t>(time - gameClock)) / kDeltaScale;
}

void applyDeltas(SdkTrainService& service) {
    if (service.flags & SdkTrainServiceFlag_TimeA) {
        service.deltaA = deltaTo(service.timeA, service.gameClock);
    }
    if (service.flags & SdkTrainServiceFlag_TimeB) {
        // Deltas B and C are clamped at zero, unlike A, so a time already passed reads as 0.
        service.deltaB = std::max(0.0, deltaTo(service.timeB, service.gameClock));
    }
    if (service.flags & SdkTrainServiceFlag_TimeC) {
        service.deltaC = std::max(0.0, deltaTo(service.timeC, service.gameClock));
    }
}

std::uint64_t wallClockAddress(const TrainCaptureWork& work) {
    return work.root.runtimeState + train_layout::kWallClock;
}

}  // namespace

void applyServiceClocks(const TrainCaptureWork& work, std::optional<std::uint64_t> rawGameClock,
                        SdkTrainService& service) {
    // Rejecting clocks above 9,999,999,999,999 also keeps the product with 10,000 well inside 64
    // bits.
    if (!rawGameClock || *rawGameClock > kLatestRawGameClock) {
        return;
    }
    service.gameClock = *rawGameClock * kGameClockScale;
    service.flags |= SdkTrainServiceFlag_GameClock;
    std::uint64_t wallClock = 0;
    // A failed or implausible wall clock read leaves only the wall clock flag unset; the deltas
    // are still computed.
    if (readValue(work.read, work.context, wallClockAddress(work), wallClock) &&
        wallClock < kFirstWallClockBeyondYear2999) {
        service.wallClock = wallClock;
        service.flags |= SdkTrainServiceFlag_WallClock;
    }
    applyDeltas(service);
}

void planServiceClockReads(const TrainCaptureWork& work, ReadAhead& ahead) {
    ahead.expect(wallClockAddress(work), sizeof(std::uint64_t));
}

}  // namespace halvorne
