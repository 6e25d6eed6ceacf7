/*
 * Checks the two-byte tilemap word. Its nine-bit tile number is split over a low byte and bit 0 of
 * a high byte, with HFlip, VFlip, SpritePalette and Priority in bits 1 to 4 of that high byte. The
 * tests cover packing entries into those bytes, shifting every tile number by an offset,
 * formatting the words as .dw lines and reading little-endian byte pairs back into entries. A
 * shift that leaves 0 to 511 must produce a refusal message. TileIndexRangeRefusal and
 * OffsetTilemapTileIndices are run on the same cases so that their verdicts and messages agree.
 */
#include "tiles/Tilemap.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace kestrow {
namespace {

TEST(PackTilemapEntry, PutsTheFlagsAboveTheNineBitTileNumber) {
    const struct {
        TilemapEntry Entry;
        std::array<std::uint8_t, 2> Bytes;
    } cases[] = {
        // Tile 0x1AB with every combination of HFlip, VFlip, SpritePalette, Priority.
        {{0x1AB, false, false, false, false}, {0xAB, 0x01}},
        {{0x1AB, true, false, false, false}, {0xAB, 0x03}},
        {{0x1AB, false, true, false, false}, {0xAB, 0x05}},
        {{0x1AB, true, true, false, false}, {0xAB, 0x07}},
        {{0x1AB, false, false, true, false}, {0xAB, 0x09}},
        {{0x1AB, true, false, true, false}, {0xAB, 0x0B}},
        {{0x1AB, false, true, true, false}, {0xAB, 0x0D}},
        {{0x1AB, true, true, true, false}, {0xAB, 0x0F}},
        {{0x1AB, false, false, false, true}, {0xAB, 0x11}},
        {{0x1AB, true, false, false, true}, {0xAB, 0x13}},
        {{0x1AB, false, true, false, true}, {0xAB, 0x15}},
        {{0x1AB, true, true, false, true}, {0xAB, 0x17}},
        {{0x1AB, false, false, true, true}, {0xAB, 0x19}},
        {{0x1AB, true, false, true, true}, {0xAB, 0x1B}},
        {{0x1AB, false, true, true, true}, {0xAB, 0x1D}},
        {{0x1AB, true, true, true, true}, {0xAB, 0x1F}},
        {{0, true, true, true, true}, {0x00, 0x1E}},
        // Tile numbers beyond nine bits keep their low nine bits only.
        {{513, false, false, false, false}, {0x01, 0x00}},
        {{0x3FF, true, false, false, false}, {0xFF, 0x03}},
    };
    // 0x1AB splits into low byte 0xAB and bit 8, which becomes the high byte's bit 0. 0x3FF keeps
    // only 0x1FF, giving 0xFF and 0x01, and HFlip adds 0x02 for a high byte of 0x03.
    for (const auto& c : cases) {
        EXPECT_EQ(PackTilemapEntry(c.Entry), c.Bytes) << "tile " << c.Entry.TileIndex;
    }
}

// Builds entries with every flag false, so the cases differ only in tile number.
std::vector<TilemapEntry> EntriesOf(std::initializer_list<std::int32_t> indices) {
    std::vector<TilemapEntry> entries;
    for (std::int32_t index : indices) {
        entries.push_back({index, false, false, false, false});
    }
    return entries;
}

TEST(OffsetTilemapTileIndices, MovesEveryIndexWithinTheNineBitRange) {
    const struct {
        std::vector<TilemapEntry> Tilemap;
        std::int32_t Offset;
        std::vector<TilemapEntry> Moved;
    } cases[] = {
        {EntriesOf({0, 499, 7}), 12, EntriesOf({12, 511, 19})},
        {EntriesOf({5, 7}), -5, EntriesOf({0, 2})},
        {EntriesOf({0, 511}), 0, EntriesOf({0, 511})},
        {{}, 1000, {}},
        {{{3, true, false, true, false}, {4, false, true, false, true}},
         256,
         {{259, true, false, true, false}, {260, false, true, false, true}}},
    };
    // The empty tilemap passes even with offset 1000, since no index can leave the range. The last
    // case shows the flags come through the shift unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(OffsetTilemapTileIndices(c.Tilemap, c.Offset), c.Moved) << "offset " << c.Offset;
        EXPECT_EQ(TileIndexRangeRefusal(c.Tilemap, c.Offset), std::nullopt);
    }
}

TEST(OffsetTilemapTileIndices, RefusesTheFirstIndexThatLeavesTheRange) {
    const std::string tail = ", which doesn't fit in the tilemap's 9-bit tile index field (0-511).";
    const struct {
        std::vector<TilemapEntry> Tilemap;
        std::int32_t Offset;
        std::string Message;
    } cases[] = {
        {EntriesOf({0, 499, 600}), 13, "Tile index 499 + offset 13 = 512" + tail},
        {EntriesOf({500}), 20, "Tile index 500 + offset 20 = 520" + tail},
        {EntriesOf({1, 0}), -1, "Tile index 0 + offset -1 = -1" + tail},
        {EntriesOf({600}), 0, "Tile index 600 + offset 0 = 600" + tail},
        // Sums beyond 32 bits are refused with their true value.
        {EntriesOf({10}), std::numeric_limits<std::int32_t>::max(),
         "Tile index 10 + offset 2147483647 = 2147483657" + tail},
        {EntriesOf({-10}), std::numeric_limits<std::int32_t>::min(),
         "Tile index -10 + offset -2147483648 = -2147483658" + tail},
    };
    // The first case stops at 499 + 13 = 512 and never reaches 600, so only the first index out of
    // range is reported. The case of 600 with offset 0 shows that an index already out of range is
    // refused as well. The extreme offsets expect the exact sum, which needs arithmetic wider than
    // 32 bits.
    for (const auto& c : cases) {
        EXPECT_EQ(TileIndexRangeRefusal(c.Tilemap, c.Offset), c.Message);
        try {
            OffsetTilemapTileIndices(c.Tilemap, c.Offset);
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(FormatTilemapAsSmsHex, WritesTheWordsInDwLines) {
    const std::vector<TilemapEntry> map = {
        {0, false, false, false, false},
        {0, true, false, false, false},
        {1, false, false, false, false},
        {2, false, true, true, true},
    };
    const struct {
        std::int32_t WordsPerLine;
        std::string Text;
    } cases[] = {
        {2, ".dw $0000 $0200\n.dw $0001 $1C02\n"},
        {3, ".dw $0000 $0200 $0001\n.dw $1C02\n"},
        {1, ".dw $0000\n.dw $0200\n.dw $0001\n.dw $1C02\n"},
        {4, ".dw $0000 $0200 $0001 $1C02\n"},
        {9, ".dw $0000 $0200 $0001 $1C02\n"},
        {0, ".dw $0000 $0200 $0001 $1C02\n"},
        {-3, ".dw $0000 $0200 $0001 $1C02\n"},
    };
    // Each word is the high byte times 256 plus the low byte. Tile 2 with VFlip, SpritePalette and
    // Priority gives a high byte of 0x04 + 0x08 + 0x10 = 0x1C, so it prints as $1C02. A width of
    // zero or below, or one above the entry count, puts every word on one line.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTilemapAsSmsHex(map, c.WordsPerLine), c.Text);
    }
    EXPECT_EQ(FormatTilemapAsSmsHex({}, 2), "");
    EXPECT_EQ(FormatTilemapAsSmsHex({}, 0), "");
}

TEST(UnpackTilemapWords, ReadsTileNumberAndFlagsIgnoringTheTopBits) {
    const std::vector<TilemapEntry> expected = {
        {0, false, false, false, false},   {0, true, false, false, false},
        {1, false, false, false, false},   {2, false, true, true, true},
        {511, false, false, false, false}, {5, false, false, false, false},
    };
    // Bytes are read as little-endian pairs. The pair 0xFF, 0x01 gives tile 511, and 0x05, 0xE0
    // gives tile 5 with no flags, because bits 5 to 7 of the high byte are dropped.
    EXPECT_EQ(UnpackTilemapWords(
                  {0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x1C, 0xFF, 0x01, 0x05, 0xE0}),
              expected);
}

} // namespace
} // namespace kestrow
