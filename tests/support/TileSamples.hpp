#pragma once

// Flat planar tile bytes for the tests of the tile formats: tiles packed as the hardware stores
// them, tiles given by their bitplanes, and generated streams of the shapes the tile codecs
// meet (noise, few colours, rows and tiles that repeat, rows that change a byte or two at a
// time).

#include "support/Bytes.hpp"
#include "tiles/Planar.hpp"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kestrow::test {

// The planar records of the tiles, 32 bytes each, in order.
inline Bytes PlanarOf(const std::vector<Tile>& tiles) {
    Bytes bytes;
    for (const Tile& tile : tiles) {
        const auto planar = PackTilePlanar(tile);
        bytes.insert(bytes.end(), planar.begin(), planar.end());
    }
    return bytes;
}

using Bitplane = std::array<std::uint8_t, 8>;

// The 32 planar bytes of the tile whose bitplane p has the rows pN (row 0 first, leftmost pixel
// in bit 7).
inline Bytes PlanarFromBitplanes(const Bitplane& p0, const Bitplane& p1, const Bitplane& p2,
                                 const Bitplane& p3) {
    Bytes bytes;
    for (int row = 0; row < 8; ++row) {
        bytes.insert(bytes.end(), {p0[row], p1[row], p2[row], p3[row]});
    }
    return bytes;
}

// The planar stream with every bitplane from `planes` upwards cleared: what 1bpp (planes = 1)
// and 2bpp (planes = 2) keep of it.
inline Bytes KeepLowBitplanes(Bytes planar, std::size_t planes) {
    for (std::size_t i = 0; i < planar.size(); ++i) {
        if (i % 4 >= planes) {
            planar[i] = 0;
        }
    }
    return planar;
}

// Tiles of two colours each in stripes one row high, about a quarter of the pixels swapped.
inline Bytes TwoColourTileData(std::size_t tileCount) {
    std::mt19937 random(7);
    std::vector<Tile> tiles(tileCount);
    for (Tile& tile : tiles) {
        const std::uint8_t colours[2] = {static_cast<std::uint8_t>(random() % 16),
                                         static_cast<std::uint8_t>(random() % 16)};
        for (std::size_t i = 0; i < tile.Pixels.size(); ++i) {
            tile.Pixels[i] = colours[(random() % 4 == 0) ^ (i / 8 % 2)];
        }
    }
    return PlanarOf(tiles);
}

struct TileStream {
    std::string Name;
    Bytes Planar;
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

    TileStream noise{"random bytes", Bytes(32 * 40)};
    for (auto& byte : noise.Planar) {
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
        fewColours.Planar.insert(fewColours.Planar.end(), planar.begin(), planar.end());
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
            repeated.Planar.insert(repeated.Planar.end(), row, row + 4);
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
        changing.Planar.insert(changing.Planar.end(), row, row + 4);
    }
    streams.push_back(changing);

    streams.push_back({"empty", {}});
    streams.push_back({"all 0xFF", Bytes(32 * 5, 0xFF)});
    return streams;
}

} // namespace kestrow::test
