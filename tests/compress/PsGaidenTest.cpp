#include "compress/PsGaiden.hpp"

#include "decompress/PsGaiden.hpp"
#include "tiles/Planar.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Plane = std::array<std::uint8_t, 8>;

// The tile whose bitplane p has the rows planes[p] (row 0 first, leftmost pixel in bit 7).
Tile TileFromBitplanes(const Plane& p0, const Plane& p1, const Plane& p2, const Plane& p3) {
    const Plane* planes[4] = {&p0, &p1, &p2, &p3};
    Tile tile;
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 8; ++x) {
            int index = 0;
            for (int p = 0; p < 4; ++p) {
                index |= (((*planes[p])[row] >> (7 - x)) & 1) << p;
            }
            tile.Pixels[8 * row + x] = static_cast<std::uint8_t>(index);
        }
    }
    return tile;
}

Tile FilledTile(std::uint8_t colour, std::uint8_t topLeft) {
    Tile tile;
    tile.Pixels.fill(colour);
    tile.Pixels[0] = topLeft;
    return tile;
}

Bytes FlatPlanar(const std::vector<Tile>& tiles) {
    Bytes bytes;
    for (const Tile& tile : tiles) {
        const auto planar = PackTilePlanar(tile);
        bytes.insert(bytes.end(), planar.begin(), planar.end());
    }
    return bytes;
}

constexpr Plane Zero{};
constexpr Plane Counting{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

TEST(CompressPsGaidenTiles, WritesTheDocumentedRecords) {
    const Tile corner3 = FilledTile(0, 3);
    const struct {
        std::string Name;
        std::vector<Tile> Tiles;
        Bytes Expected;
    } cases[] = {
        {"no tiles", {}, {0x00, 0x00}},
        {"colour 0 everywhere", {FilledTile(0, 0)}, {0x01, 0x00, 0x00}},
        {"colour 15 everywhere", {FilledTile(15, 15)}, {0x01, 0x00, 0x55}},
        {"colour 3 in the corner: common byte, then an exact copy",
         {corner3},
         {0x01, 0x00, 0xA0, 0x7F, 0x00, 0x80, 0x00}},
        {"an inverted copy beats seven FF rows",
         {FilledTile(2, 1)},
         {0x01, 0x00, 0xA0, 0x7F, 0x00, 0x80, 0x10}},
        {"raw, copy with a replaced row, common-byte tie to the lower value, inverted copy",
         {TileFromBitplanes(Counting, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF},
                            {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
                            {0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7})},
         {0x01, 0x00, 0xEA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
          0x20, 0xFE, 0xFF, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0, 0x10}},
        {"common byte and copy cover as many rows: common byte wins",
         {TileFromBitplanes({0x11, 0x22, 0x33, 0x44, 0x01, 0x02, 0x03, 0x55},
                            {0xAA, 0xAA, 0xAA, 0x66, 0x01, 0x02, 0x03, 0x77}, Zero, Zero)},
         {0x01, 0x00, 0xE0, 0x11, 0x22, 0x33, 0x44, 0x01, 0x02, 0x03, 0x55, 0xE0, 0xAA, 0x66, 0x01,
          0x02, 0x03, 0x77}},
        {"inverted copy with replaced rows",
         {TileFromBitplanes(Counting, {0x11, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0x22}, Zero,
                            Zero)},
         {0x01, 0x00, 0xE0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x40, 0x7E, 0x11,
          0x22}},
        {"two sources match as many rows: the earlier one is kept",
         {TileFromBitplanes(Counting, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x07, 0x08},
                            {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0xE7, 0xE8}, Zero)},
         {0x01, 0x00, 0xF8, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x11, 0x12,
          0x13, 0x14, 0x15, 0x16, 0x07, 0x08, 0x20, 0xE0, 0x14, 0x15, 0x16, 0xE7, 0xE8}},
        {"copy of bitplane 2 with a replaced row",
         {TileFromBitplanes(Counting, Zero, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38},
                            {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x99})},
         {0x01, 0x00, 0xCE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
          0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x22, 0xFE, 0x99}},
        {"a whole copy beats a bitplane of one repeated byte",
         {TileFromBitplanes({0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A},
                            {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A},
                            {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}, Zero)},
         {0x01, 0x00, 0xA8, 0xFF, 0x5A, 0x00, 0x10}},
        {"equal tiles are coded alike, nothing carried over",
         {corner3, corner3},
         {0x02, 0x00, 0xA0, 0x7F, 0x00, 0x80, 0x00, 0xA0, 0x7F, 0x00, 0x80, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CompressPsGaidenTiles(FlatPlanar(c.Tiles)), c.Expected);
        // The hand-written bytes also pin down the decoder.
        EXPECT_EQ(DecompressPsGaiden(c.Expected), FlatPlanar(c.Tiles));
    }
}

TEST(CompressPsGaidenTiles, TakesAtMost65535Tiles) {
    std::vector<Tile> tiles(65535);
    Bytes expected(2 + 65535, 0x00);
    expected[0] = 0xFF;
    expected[1] = 0xFF;
    EXPECT_EQ(CompressPsGaidenTiles(FlatPlanar(tiles)), expected);

    tiles.emplace_back();
    try {
        CompressPsGaidenTiles(FlatPlanar(tiles));
        FAIL() << "65536 tiles were accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "PSGaiden can't compress more than 65535 tiles.");
    }
}

} // namespace
} // namespace kestrow
