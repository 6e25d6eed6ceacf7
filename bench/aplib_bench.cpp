#include "BenchData.hpp"
#include "compress/ApLib.hpp"
#include "decompress/ApLib.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

void CompressAndCount(benchmark::State& state, const std::vector<std::uint8_t>& input) {
    std::size_t streamSize = 0;
    for (auto _ : state) {
        const auto stream = CompressApLib(input);
        streamSize = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
    state.counters["ratio"] = static_cast<double>(streamSize) /
                              static_cast<double>(std::max<std::size_t>(input.size(), 1));
}

void BM_CompressApLibTiles(benchmark::State& state) {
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

void BM_DecompressApLibTiles(benchmark::State& state) {
    const auto input = bench::MakeTileData(static_cast<std::size_t>(state.range(0)));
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
