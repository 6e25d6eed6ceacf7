#pragma once

// Flat planar tile streams of the shapes the tile codecs meet: noise, tiles of few colours,
// rows and tiles that repeat, and rows that change a byte or two at a time.

#include "tiles/Planar.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kestrow::samples {

struct TileStream {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

// A byte that is often 0x00 or 0xFF, as bitplanes of real tiles are.
inline std::uint8_t PlaneByte(std::mt19937& random) {
    switch (random() % 4) {
    case 0:
        return 0x00;
    case 1:
        return 0xFF;
    default:
        return static_cast<std::uint8_t>(random());
    }
}

inline std::vector<TileStream> MakeTileStreams(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<TileStream> streams;

    TileStream noise{"random bytes", std::vector<std::uint8_t>(32 * 40)};
    for (auto& byte : noise.Bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    streams.push_back(noise);

    TileStream fewColours{"few colours", {}};
    for (int t = 0; t < 40; ++t) {
        const std::uint8_t colours[3] = {static_cast<std::uint8_t>(random() % 16),
                                         static_cast<std::uint8_t>(random() % 16),
                                         static_cast<std::uint8_t>(random() % 16)};
        Tile tile;
        for (auto& pixel : tile.Pixels) {
            pixel = colours[random() % 3];
        }
        const auto planar = PackTilePlanar(tile);
        fewColours.Bytes.insert(fewColours.Bytes.end(), planar.begin(), planar.end());
    }
    streams.push_back(fewColours);

    // Tiles of one repeated row, each repeated 1 to 8 times: runs from 8 to 64 groups.
    TileStream repeated{"repeated rows and tiles", {}};
    for (int t = 0; t < 12; ++t) {
        std::uint8_t row[4];
        for (auto& byte : row) {
            byte = PlaneByte(random);
        }
        const int copies = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < copies * 8; ++i) {
            repeated.Bytes.insert(repeated.Bytes.end(), row, row + 4);
        }
    }
    streams.push_back(repeated);

    TileStream changing{"slowly changing rows", {}};
    std::uint8_t row[4] = {PlaneByte(random), PlaneByte(random), PlaneByte(random),
                           PlaneByte(random)};
    for (int i = 0; i < 8 * 40; ++i) {
        const int changes = static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) {
            row[random() % 4] = PlaneByte(random);
        }
        changing.Bytes.insert(changing.Bytes.end(), row, row + 4);
    }
    streams.push_back(changing);

    streams.push_back({"empty", {}});
    streams.push_back({"all 0xFF", std::vector<std::uint8_t>(32 * 5, 0xFF)});
    return streams;
}

} // namespace kestrow::samples
