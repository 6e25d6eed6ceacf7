/*
 * Benchmarks aPLib compression and decompression on three inputs from the bench helpers: planar
 * tile data, random bytes and a run of one byte. The greedy encoder reports input throughput and a
 * compressed-to-input ratio. The smallest-stream encoder is timed on one screen's unique tiles, on
 * tile data of growing size fitted to n log n, and on random and run inputs. Every input and, for
 * decompression, its stream is built before the timed loop, so only the coder's own work is
 * measured.
 */
#include "BenchData.hpp"
#include "BenchImage.hpp"
#include "compress/ApLib.hpp"
#include "compress/ApLibOptimal.hpp"
#include "decompress/ApLib.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

// The ratio is taken from the stream of the last timed iteration.
void CompressAndCount(benchmark::State& state, const std::vector<std::uint8_t>& input) {
    std::size_t streamSize = 0;
    for (auto _ : state) {
        const auto stream = CompressApLib(input);
        streamSize = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    // Counts input bytes, not stream bytes, so the rate is input throughput: 10 iterations over 1
    // MiB count as 10 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
    // The max with 1 keeps an empty input from dividing by zero.
    state.counters["ratio"] = static_cast<double>(streamSize) /
                              static_cast<double>(std::max<std::size_t>(input.size(), 1));
}

// Like CompressAndCount but with no ratio counter.
void CompressOptimalAndCount(benchmark::State& state, const std::vector<std::uint8_t>& input) {
    for (auto _ : state) {
        const auto stream = CompressApLibOptimal(input);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}

void BM_CompressApLibTiles(benchmark::State& state) {
    // MakeTileData rounds down to whole 32-byte tiles; these sizes are multiples of 32, so 256 KiB
    // gives exactly 8192 tiles.
    CompressAndCount(state, bench::MakeTileData(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressApLibTiles)
    ->Arg(256 * KiB)
    ->Arg(1 * MiB)
    ->Arg(4 * MiB)
    ->Unit(benchmark::kMillisecond);

void BM_CompressApLibRandom(benchmark::State& state) {
    CompressAndCount(state, bench::MakeRandomBytes(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressApLibRandom)->Arg(256 * KiB)->Arg(4 * MiB)->Unit(benchmark::kMillisecond);

void BM_CompressApLibRun(benchmark::State& state) {
    CompressAndCount(state, bench::MakeRun(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressApLibRun)->Arg(256 * KiB)->Arg(4 * MiB)->Unit(benchmark::kMillisecond);

// The smallest stream. One screen: the unique tiles of a 256x192 picture, as kestrow cuts them
// (about 14 KiB). The tile data from 16 KiB to 1 MiB shows how the time grows.
void BM_CompressApLibOptimalScreen(benchmark::State& state) {
    // Built once, outside the timed loop.
    const TileSet tiles =
        ExtractTiles(bench::MakeBenchPicture(256, 192), true, true, false, false, false);
    std::vector<std::uint8_t> planar;
    // Packs the unique tiles into one planar stream, the same layout MakeTileData produces.
    for (const Tile& tile : tiles.Tiles) {
        const auto packed = PackTilePlanar(tile);
        planar.insert(planar.end(), packed.begin(), packed.end());
    }
    std::size_t streamSize = 0;
    for (auto _ : state) {
        const auto stream = CompressApLibOptimal(planar);
        streamSize = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    // This benchmark has no range argument, so the input size is reported as a counter.
    state.counters["bytes"] = static_cast<double>(planar.size());
    state.counters["ratio"] = static_cast<double>(streamSize) / static_cast<double>(planar.size());
}
BENCHMARK(BM_CompressApLibOptimalScreen)->Unit(benchmark::kMillisecond);

void BM_CompressApLibOptimalTiles(benchmark::State& state) {
    const auto input = bench::MakeTileData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto stream = CompressApLibOptimal(input);
        benchmark::DoNotOptimize(stream.data());
    }
    // Gives the complexity fit its n: the requested size, which equals the input size since it is
    // a multiple of 32.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
// A multiplier of 4 from 16 KiB to 1 MiB runs 16, 64, 256 and 1024 KiB.
BENCHMARK(BM_CompressApLibOptimalTiles)
    ->RangeMultiplier(4)
    ->Range(16 * KiB, 1 * MiB)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

void BM_CompressApLibOptimalRandom(benchmark::State& state) {
    CompressOptimalAndCount(state,
                            bench::MakeRandomBytes(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressApLibOptimalRandom)->Arg(1 * MiB)->Unit(benchmark::kMillisecond);

void BM_CompressApLibOptimalRun(benchmark::State& state) {
    CompressOptimalAndCount(state, bench::MakeRun(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CompressApLibOptimalRun)->Arg(1 * MiB)->Unit(benchmark::kMillisecond);

void BM_DecompressApLibTiles(benchmark::State& state) {
    const auto input = bench::MakeTileData(static_cast<std::size_t>(state.range(0)));
    // Compressed once; the loop times decoding alone, and the rate counts decompressed bytes.
    const auto stream = CompressApLib(input);
    for (auto _ : state) {
        const auto output = DecompressApLib(stream);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_DecompressApLibTiles)->Arg(4 * MiB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrow
