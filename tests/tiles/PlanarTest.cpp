/*
 * Checks the conversion between 8x8 tiles of colour indices and their 32-byte four-bitplane form,
 * in both directions, and the assembler text written for a list of tiles. Each packed tile is
 * eight rows of four bytes, one byte per bitplane, with column 0 in each byte's top bit. The
 * packing tests pin that layout pixel by pixel and show that only each index's low four bits
 * survive. The unpacking test reads the same layout back into indices.
 */
#include "tiles/Planar.hpp"

#include "support/Bytes.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Repeat;

// Fills only the first eight pixels, which make up row 0, and leaves the rest as a default Tile,
// so only the first four packed bytes can be non-zero.
Tile TileWithRow0(std::initializer_list<std::uint8_t> row0) {
    Tile tile;
    std::copy(row0.begin(), row0.end(), tile.Pixels.begin());
    return tile;
}

// Copies the packed result into a vector so it can be compared with the byte vectors built in
// these tests.
std::vector<std::uint8_t> Packed(const Tile& tile) {
    const auto planar = PackTilePlanar(tile);
    return {planar.begin(), planar.end()};
}

TEST(PackTilePlanar, MatchesTheHardwareLayout) {
    Tile ones;
    ones.Pixels.fill(1);
    // Index 1 sets only plane 0, so each of the eight rows packs to 0xFF followed by three zero
    // bytes.
    EXPECT_EQ(Packed(ones), Repeat({0xFF, 0x00, 0x00, 0x00}, 8));

    Tile fifteen;
    fifteen.Pixels.fill(15);
    EXPECT_EQ(Packed(fifteen), Repeat({0xFF}, 32));
    EXPECT_EQ(Packed(Tile{}), Repeat({0x00}, 32));

    Tile corner;
    corner.Pixels[0] = 15;
    // Index 15 in the top-left pixel sets bit 7 of all four plane bytes of row 0 and nothing else.
    auto expected = Repeat({0x80}, 4);
    expected.resize(32, 0);
    EXPECT_EQ(Packed(corner), expected);
}

TEST(PackTilePlanar, KeepsOnlyTheLowFourBitsOfEachIndex) {
    const struct {
        Tile Input;
        std::vector<std::uint8_t> FirstRow;
    } cases[] = {
        {TileWithRow0({0, 1, 2, 3, 4, 5, 6, 7}), {0x55, 0x33, 0x0F, 0x00}},
        {TileWithRow0({8, 9, 10, 11, 12, 13, 14, 15}), {0x55, 0x33, 0x0F, 0xFF}},
        {TileWithRow0({16, 17, 18, 19, 20, 21, 22, 23}), {0x55, 0x33, 0x0F, 0x00}},
    };
    // The third case's indices are the first case's plus 16, so they share the same low four bits
    // and pack identically. The first two cases differ only in the fourth plane.
    for (const auto& c : cases) {
        auto expected = c.FirstRow;
        expected.resize(32, 0);
        EXPECT_EQ(Packed(c.Input), expected);
    }
}

// One lit pixel at every position: its row's four plane bytes hold the index's low bits at bit
// 7 - column, and every other byte is zero.
TEST(PackTilePlanar, PutsEachPixelInItsRowAndColumn) {
    // 0x1B also has bit 4 set, which the plane loop never reads, so the expected bytes carry only
    // planes 0, 1 and 3. For example, position 19 is row 2, column 3, so its bits land in bytes 8
    // to 11 as 0x80 >> 3 = 0x10.
    for (const std::uint8_t value : {1, 2, 4, 8, 0x1B}) {
        for (int position = 0; position < 64; ++position) {
            Tile tile;
            tile.Pixels[static_cast<std::size_t>(position)] = value;
            std::vector<std::uint8_t> expected(32, 0);
            for (int plane = 0; plane < 4; ++plane) {
                if ((value >> plane) & 1) {
                    expected[static_cast<std::size_t>(4 * (position / 8) + plane)] =
                        static_cast<std::uint8_t>(0x80 >> (position % 8));
                }
            }
            EXPECT_EQ(Packed(tile), expected) << "index " << int{value} << " at " << position;
        }
    }
}

TEST(FormatTilesAsSmsHex, WritesACommentAndOneDataLinePerTile) {
    EXPECT_EQ(FormatTilesAsSmsHex({}), "");

    Tile ones;
    ones.Pixels.fill(1);
    std::string row;
    for (int i = 0; i < 8; ++i) {
        row += " $FF $00 $00 $00";
    }
    EXPECT_EQ(FormatTilesAsSmsHex({ones}), "; Tile index $000\n.db" + row + "\n");

    // Index 10 shows the number padded to three hex digits, and index 4096 shows that a fourth
    // digit is added rather than dropped.
    const std::string many = FormatTilesAsSmsHex(std::vector<Tile>(4097, ones));
    EXPECT_NE(many.find("; Tile index $00A\n"), std::string::npos);
    EXPECT_NE(many.find("; Tile index $1000\n"), std::string::npos);
}

Bytes WithZeros(Bytes head, std::size_t size) {
    head.resize(size, 0);
    return head;
}

TEST(UnpackTilesPlanar, ReadsBitplanesBackIntoIndices) {
    // Row 0 holds 0..7 (planes 55 33 0F 00), row 1 holds 8..15 (planes 55 33 0F FF); the second
    // tile has index 15 in its top-left pixel only.
    Bytes planar = WithZeros({0x55, 0x33, 0x0F, 0x00, 0x55, 0x33, 0x0F, 0xFF}, 32);
    const Bytes corner = WithZeros({0x80, 0x80, 0x80, 0x80}, 32);
    planar.insert(planar.end(), corner.begin(), corner.end());

    const std::vector<Tile> tiles = UnpackTilesPlanar(planar);
    ASSERT_EQ(tiles.size(), 2u);
    Tile first;
    for (int x = 0; x < 8; ++x) {
        first.Pixels[x] = static_cast<std::uint8_t>(x);
        first.Pixels[8 + x] = static_cast<std::uint8_t>(8 + x);
    }
    Tile second;
    second.Pixels[0] = 15;
    EXPECT_EQ(tiles[0], first);
    EXPECT_EQ(tiles[1], second);
    EXPECT_TRUE(UnpackTilesPlanar({}).empty());
}

} // namespace
} // namespace kestrow
