#include "HalvorneSDK.h"
#include "crafted_executables.h"

#include <benchmark/benchmark.h>

namespace halvorne::test {
namespace {

// The whole file is read and hashed at every call: this is the cost OpenProcess pays.
void BM_InspectBinary(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    ScratchDir dir;
    const std::u16string path = dir.write("game.exe", pe32PlusImage(64, size)).u16string();
    for (auto _ : state) {
        SdkBinaryInfo info{};
        info.size = sizeof info;
        if (QuarroInternal_InspectBinary(path.c_str(), &info) != SdkStatus_Ok) {
            state.SkipWithError("identification failed");
            break;
        }
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_InspectBinary)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halvorne::test
