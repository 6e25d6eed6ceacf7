#pragma once

// Inputs shared by the benchmarks: planar tile data shaped like a real converted image, random
// bytes and a run of one byte.

#include "tiles/Planar.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kestrow::bench {

// Tiles of a game-like picture: a few colours per tile, smooth rows, and about a third of the
// tiles repeating an earlier one (plain or mirrored), as duplicate removal leaves them.
inline std::vector<Tile> MakeTiles(std::size_t count, std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    std::vector<Tile> tiles;
    tiles.reserve(count);
    while (tiles.size() < count) {
        Tile tile;
        if (!tiles.empty() && random() % 3 == 0) {
            const Tile& earlier = tiles[random() % tiles.size()];
            for (int i = 0; i < 64; ++i) {
                tile.Pixels[i] = earlier.Pixels[(i / 8) * 8 + 7 - i % 8];
            }
            tile.Pixels[random() % 64] = static_cast<std::uint8_t>(random() % 16);
        } else {
            const std::uint8_t colours[3] = {static_cast<std::uint8_t>(random() % 16),
                                             static_cast<std::uint8_t>(random() % 16),
                                             static_cast<std::uint8_t>(random() % 16)};
            std::uint8_t current = colours[0];
            for (auto& pixel : tile.Pixels) {
                if (random() % 5 == 0) {
                    current = colours[random() % 3];
                }
                pixel = current;
            }
        }
        tiles.push_back(tile);
    }
    return tiles;
}

// The flat planar stream of such tiles, `size` bytes long (rounded down to whole tiles).
inline std::vector<std::uint8_t> MakeTileData(std::size_t size, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    for (const Tile& tile : MakeTiles(size / 32, seed)) {
        const auto planar = PackTilePlanar(tile);
        bytes.insert(bytes.end(), planar.begin(), planar.end());
    }
    return bytes;
}

inline std::vector<std::uint8_t> MakeRandomBytes(std::size_t size, std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

inline std::vector<std::uint8_t> MakeRun(std::size_t size, std::uint8_t value = 0x5A) {
    return std::vector<std::uint8_t>(size, value);
}

} // namespace kestrow::bench
