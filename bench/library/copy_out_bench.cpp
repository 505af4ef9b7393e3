#include "HalvorneSDK.h"
#include "registry_fixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace halvorne::test {
namespace {

// A count query and a copy of the largest record kind: one lookup and one block copy.
void BM_CopySignalTextures(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    CapturedSnapshot snapshot;
    snapshot.signalTextures.resize(n);
    const SnapshotHandle handle = registerSnapshot(std::move(snapshot));
    std::vector<SdkSignalTexture> buffer(n);
    for (auto _ : state) {
        uint32_t count = 0;
        QuarroInternal_CopySignalTextures(handle, nullptr, 0, &count);
        if (QuarroInternal_CopySignalTextures(handle, buffer.data(), count, &count) !=
            SdkStatus_Ok) {
            state.SkipWithError("copy failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * n * sizeof(SdkSignalTexture)));
    QuarroInternal_ReleaseSnapshot(handle);
}
BENCHMARK(BM_CopySignalTextures)->Arg(1000)->Arg(20000);

}  // namespace
}  // namespace halvorne::test
