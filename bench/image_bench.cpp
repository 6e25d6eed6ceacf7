// The stages of one conversion on a game-like 16-colour picture: loading (kind 0: 4-bit palette
// PNG, 1: 4-bit BMP, 2: truecolour PNG; the decoder alone as a yardstick), tile extraction in
// each mode, and the uncompressed tile and tilemap files. Items are pixels, so items/s compare
// across stages and sizes.
#include "BenchImage.hpp"
#include "base/Files.hpp"
#include "image/IndexedImage.hpp"
#include "output/PngWriter.hpp"
#include "output/Savers.hpp"
#include "readback/Render.hpp"
#include "tiles/TileSet.hpp"

#include <benchmark/benchmark.h>
#include <exception>
#include <filesystem>
#include <map>
#include <stb/stb_image.h>
#include <string>
#include <system_error>
#include <utility>

namespace kestrow {
namespace {

// One picture per size, built once.
const IndexedImage& Picture(std::int32_t size) {
    static std::map<std::int32_t, IndexedImage> pictures;
    auto found = pictures.find(size);
    if (found == pictures.end()) {
        found = pictures.emplace(size, bench::MakeBenchPicture(size, size)).first;
    }
    return found->second;
}

enum class FileKind { Png4, Bmp4, PngRgba };

// The picture files written so far, removed again when the benchmarks end.
struct PictureFiles {
    std::map<std::pair<std::int32_t, FileKind>, std::string> Paths;

    ~PictureFiles() {
        for (const auto& [key, path] : Paths) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
};

// The picture saved as a file of the given kind in the system's temp folder, written once.
std::string PictureFile(std::int32_t size, FileKind kind) {
    static PictureFiles files;
    const auto key = std::make_pair(size, kind);
    if (const auto found = files.Paths.find(key); found != files.Paths.end()) {
        return found->second;
    }
    const IndexedImage& picture = Picture(size);
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("kestrow-bench-" + std::to_string(size)))
            .string();
    std::string path;
    switch (kind) {
    case FileKind::Png4:
        path = stem + ".png";
        WriteBinaryFile(path, bench::EncodePng4(picture));
        break;
    case FileKind::Bmp4:
        path = stem + ".bmp";
        WriteBinaryFile(path, bench::EncodeBmp4(picture));
        break;
    case FileKind::PngRgba:
        path = stem + "-rgba.png";
        SavePngRgba(path, size, size, ToRgba(picture));
        break;
    }
    return files.Paths.emplace(key, path).first->second;
}

void CountPixels(benchmark::State& state, std::int32_t size) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * size * size);
}

void BM_LoadImage(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const std::string path = PictureFile(size, static_cast<FileKind>(state.range(1)));
    for (auto _ : state) {
        const IndexedImage image = LoadImage(path, 16);
        benchmark::DoNotOptimize(image.Pixels.data());
    }
    CountPixels(state, size);
}
BENCHMARK(BM_LoadImage)
    ->ArgNames({"size", "kind"})
    ->ArgsProduct({{1024, 4096},
                   {static_cast<int>(FileKind::Png4), static_cast<int>(FileKind::Bmp4),
                    static_cast<int>(FileKind::PngRgba)}})
    ->Unit(benchmark::kMillisecond);

// What loading a PNG cannot go below: the decoder's own work.
void BM_DecodePngOnly(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const std::string path = PictureFile(size, FileKind::Png4);
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    CountPixels(state, size);
}
BENCHMARK(BM_DecodePngOnly)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_ExtractTiles(benchmark::State& state) {
    const IndexedImage& picture = Picture(4096);
    const bool sprite8x16 = state.range(0) != 0;
    const bool mirror = state.range(1) != 0;
    std::size_t tiles = 0;
    for (auto _ : state) {
        const TileSet set = ExtractTiles(picture, true, mirror, sprite8x16, false, false);
        tiles = set.Tiles.size();
        benchmark::DoNotOptimize(set.Tilemap.data());
    }
    CountPixels(state, 4096);
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_ExtractTiles)
    ->ArgNames({"sprite8x16", "mirror"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The tile sets of the picture, extracted once: 8x8 tiles with mirrors, the default run.
const TileSet& PictureTiles() {
    static const TileSet set = ExtractTiles(Picture(4096), true, true, false, false, false);
    return set;
}

// Encoding needs the format catalogue; a tree without it reports the benchmark as skipped.
template <typename Encode>
void RunEncoder(benchmark::State& state, Encode encode) {
    try {
        encode();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        encode();
    }
    CountPixels(state, 4096);
}

void BM_EncodeTilesBin(benchmark::State& state) {
    RunEncoder(state, [] {
        const auto bytes = EncodeTilesBin(PictureTiles().Tiles, CompressionFormat::Uncompressed);
        benchmark::DoNotOptimize(bytes.data());
    });
}
BENCHMARK(BM_EncodeTilesBin)->Unit(benchmark::kMillisecond);

void BM_EncodeTilemapBin(benchmark::State& state) {
    RunEncoder(state, [] {
        const TileSet& set = PictureTiles();
        const auto bytes =
            EncodeTilemapBin(set.Tilemap, set.TilesWide, CompressionFormat::Uncompressed, 0);
        benchmark::DoNotOptimize(bytes.data());
    });
}
BENCHMARK(BM_EncodeTilemapBin)->Unit(benchmark::kMillisecond);

// Encoding plus creating and writing the file.
void BM_SaveTilesAndTilemapBin(benchmark::State& state) {
    const std::string stem =
        (std::filesystem::temp_directory_path() / "kestrow-bench-out").string();
    RunEncoder(state, [&stem] {
        const TileSet& set = PictureTiles();
        SaveTilesBin(stem + "-tiles.bin", set.Tiles, CompressionFormat::Uncompressed);
        SaveTilemapBin(stem + "-tilemap.bin", set.Tilemap, set.TilesWide,
                       CompressionFormat::Uncompressed, 0);
    });
}
BENCHMARK(BM_SaveTilesAndTilemapBin)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrow
