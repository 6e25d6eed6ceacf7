// kestrow-prepare's stage on a truecolour scene at three sizes: counting colours, choosing the
// console colours, mapping the pixels and the error, then the BMP bytes. Items are pixels, so
// the report gives the time per pixel at each size.
#include "PreparePicture.hpp"
#include "output/BmpWriter.hpp"
#include "quantise/PreparePicture.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_PrepareTruecolour(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const kestrow::Picture picture = kestrow::bench::MakeTruecolourScene(width, height);
    for (auto _ : state) {
        const kestrow::PreparedPicture prepared = kestrow::PreparePicture(picture, {});
        benchmark::DoNotOptimize(kestrow::EncodeBmp4(prepared.Image));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PrepareTruecolour)
    ->Args({256, 192})
    ->Args({1024, 1024})
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);

} // namespace
