/*
 * Times PSGaiden tile compression and decompression on the same generated planar tile data. Both
 * report throughput in uncompressed bytes, so the two figures compare directly.
 */
#include "BenchData.hpp"
#include "compress/PsGaiden.hpp"
#include "decompress/PsGaiden.hpp"

#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

// 1 MiB of planar tile data: 32768 tiles.
constexpr std::size_t TileCount = 32768;

void BM_CompressPsGaidenTiles(benchmark::State& state) {
    const auto planar = bench::MakeTileData(TileCount * 32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressPsGaidenTiles(planar));
    }
    // Each iteration counts 32768 tiles of 32 bytes, which is 1048576 bytes, the planar input
    // size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TileCount * 32));
}
BENCHMARK(BM_CompressPsGaidenTiles)->Unit(benchmark::kMillisecond);

void BM_DecompressPsGaiden(benchmark::State& state) {
    // The stream is encoded once, outside the timed loop, so only decoding is measured.
    const auto stream = CompressPsGaidenTiles(bench::MakeTileData(TileCount * 32));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecompressPsGaiden(stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TileCount * 32));
}
BENCHMARK(BM_DecompressPsGaiden)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrow
