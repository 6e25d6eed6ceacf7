/*
 * Measures ZX7 compression across input kinds and sizes: generated tile data, random bytes and a
 * run. It also times a variant without the 255-byte cap, fitted to an N log N curve, and decoding
 * of 1 MiB of tile data.
 */
#include "BenchData.hpp"
#include "compress/Zx7.hpp"
#include "decompress/Zx7.hpp"

#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

// Shared driver for the capped encoder. The caller builds the input before the timed loop, and
// throughput counts input bytes.
void RunCompressZx7(benchmark::State& state, const std::vector<std::uint8_t>& input) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressZx7(input));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}

void BM_CompressZx7_TileData(benchmark::State& state) {
    // state.range(0) is the input size in bytes, taken from the Arg list: 256 KiB, 1 MiB or 4 MiB.
    RunCompressZx7(state, bench::MakeTileData(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressZx7_TileData)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_CompressZx7_RandomBytes(benchmark::State& state) {
    RunCompressZx7(state, bench::MakeRandomBytes(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressZx7_RandomBytes)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_CompressZx7_Run(benchmark::State& state) {
    RunCompressZx7(state, bench::MakeRun(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressZx7_Run)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Without the 255-byte cap: the tile data from 16 KiB to 1 MiB, and a run, where the long
// matches are.
void BM_CompressZx7Long_TileData(benchmark::State& state) {
    const auto input = bench::MakeTileData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressZx7Long(input));
    }
    // Reporting N lets the library fit the times across sizes to the oNLogN curve named in the
    // registration.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
// RangeMultiplier(4) with Range(16 KiB, 1 MiB) yields sizes of 16, 64, 256 and 1024 KiB.
BENCHMARK(BM_CompressZx7Long_TileData)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

void BM_CompressZx7Long_Run(benchmark::State& state) {
    const auto input = bench::MakeRun(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressZx7Long(input));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_CompressZx7Long_Run)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_DecompressZx7_TileData(benchmark::State& state) {
    const auto input = bench::MakeTileData(static_cast<std::size_t>(state.range(0)));
    // The stream comes from the capped encoder and is built once, outside the loop; throughput
    // counts the decompressed size.
    const auto stream = CompressZx7(input);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecompressZx7(stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_DecompressZx7_TileData)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrow
