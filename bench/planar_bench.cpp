/*
 * Times PackTilePlanar over 32768 generated tiles per iteration; each tile counts as 32 planar
 * bytes, so the rate reports bytes packed per second.
 */
#include "BenchData.hpp"

#include <benchmark/benchmark.h>

namespace kestrow {
namespace {

void BM_PackTilePlanar(benchmark::State& state) {
    const auto tiles = bench::MakeTiles(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (const Tile& tile : tiles) {
            benchmark::DoNotOptimize(PackTilePlanar(tile));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 32);
}
BENCHMARK(BM_PackTilePlanar)->Arg(32768);

} // namespace
} // namespace kestrow
