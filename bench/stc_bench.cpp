/*
 * Compares four tile encoders, two STC formats and two raw bitplane formats, on identical 1 MiB
 * tile data. One shared driver receives each encoder as a function pointer, so every benchmark
 * times the same loop and reports throughput the same way.
 */
#include "BenchData.hpp"
#include "compress/RawBitplanes.hpp"
#include "compress/Stc0.hpp"
#include "compress/Stc4.hpp"

#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

using Encoder = std::vector<std::uint8_t> (*)(const std::vector<std::uint8_t>&);

// Each encoder over 1 MiB of game-like planar tile data; bytes processed count the input.
void RunEncoder(benchmark::State& state, Encoder encode) {
    // The data is generated before the timed loop, so its cost never enters the measurement.
    const auto input = bench::MakeTileData(std::size_t{1} << 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(encode(input));
    }
    // Both factors become int64 before multiplying, so the product of iterations and 1048576 bytes
    // is computed in 64 bits.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}

void BM_CompressStc0(benchmark::State& state) {
    RunEncoder(state, CompressStc0);
}
void BM_CompressStc4(benchmark::State& state) {
    RunEncoder(state, CompressStc4);
}
void BM_CompressRaw1Bpp(benchmark::State& state) {
    RunEncoder(state, CompressRaw1Bpp);
}
void BM_CompressRaw2Bpp(benchmark::State& state) {
    RunEncoder(state, CompressRaw2Bpp);
}

BENCHMARK(BM_CompressStc0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressStc4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressRaw1Bpp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressRaw2Bpp)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestrow
