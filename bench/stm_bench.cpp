/*
 * Times STM tilemap compression and decompression on a synthetic 256x256 map built from a fixed
 * seed, so every run encodes identical data. The map is flattened into little-endian 16-bit words.
 * Both benchmarks report throughput in map bytes, 131072 per iteration.
 */
#include "compress/Stm.hpp"
#include "decompress/Stm.hpp"

#include <benchmark/benchmark.h>
#include <random>

namespace kestrow {
namespace {

constexpr std::int32_t MapWidth = 256;
constexpr std::size_t MapCells = 256 * 256;

// A 256x256-cell map of a game-like screen: background stretches of one cell, rows of
// consecutive new tiles, mirrored or high-priority cells scattered among them.
std::vector<std::uint8_t> MakeMap(std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    std::vector<std::uint16_t> words;
    // The 64 spare slots absorb the last run, which can pass MapCells by up to 23 words before
    // resize trims it.
    words.reserve(MapCells + 64);
    std::uint16_t nextTile = 0;
    while (words.size() < MapCells) {
        // Run lengths go from 1 to 24. The second draw picks the kind: three in eight background,
        // two in eight consecutive tiles, three in eight reused.
        const std::size_t length = 1 + random() % 24;
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: // background
            words.insert(words.end(), length, static_cast<std::uint16_t>(random() % 4));
            break;
        case 3:
        case 4: // fresh artwork: consecutive tile numbers
            for (std::size_t i = 0; i < length; ++i) {
                words.push_back(nextTile);
                // Tile numbers wrap at 512, keeping them within bits 0-8.
                nextTile = static_cast<std::uint16_t>((nextTile + 1) % 512);
            }
            break;
        default: // reused tiles, some mirrored, sprite palette or in front of sprites
            for (std::size_t i = 0; i < length; ++i) {
                // One cell in four gets four random flag bits, placed in bits 9-12; the tile
                // number stays below 512.
                const unsigned flags = random() % 4 == 0 ? (random() % 16) << 9 : 0;
                words.push_back(static_cast<std::uint16_t>(flags | random() % 512));
            }
            break;
        }
    }
    words.resize(MapCells);
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        // The low byte goes first, so word 0x1203 becomes 0x03, 0x12.
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

void BM_CompressStm(benchmark::State& state) {
    const auto map = MakeMap();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressStm(map, MapWidth - 1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.size()));
}
BENCHMARK(BM_CompressStm)->Unit(benchmark::kMillisecond);

void BM_DecompressStm(benchmark::State& state) {
    const auto map = MakeMap();
    // The map is encoded once, before the loop, so only decoding is timed; throughput still counts
    // the decoded map bytes.
    const auto stream = CompressStm(map, MapWidth - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecompressStm(stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.size()));
}
BENCHMARK(BM_DecompressStm)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrow
