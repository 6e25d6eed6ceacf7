// Frames made into table entries and stored tiles: offsets from the origin, tiles shared across
// frames by exact match only, 8x16 pairs at even numbers from the first tile, the refusals that
// name the frame, the warnings, and the report's figures.
#include "metasprite/Metasprites.hpp"

#include "support/SpriteArt.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::FrameOfArt;

// A: colour 1 with a 2 in its top-left corner; B: colour 3 throughout.
const std::string RowA0 = "21111111";
const std::string RowA = "11111111";
const std::string RowB = "33333333";

// Lays two 8x8 tiles side by side as 8 rows of 16 pixels. Row 0 comes from the two row0 strings,
// and rows 1 to 7 repeat the other two.
std::vector<std::string> SideBySide(const std::string& firstRow0, const std::string& first,
                                    const std::string& secondRow0, const std::string& second) {
    std::vector<std::string> art = {firstRow0 + secondRow0};
    for (int y = 1; y < 8; ++y) {
        art.push_back(first + second);
    }
    return art;
}

// Builds the Tile that art of these rows would give, filling Pixels row by row at index 8 * y + x.
Tile TileOfRows(const std::string& row0, const std::string& row) {
    Tile tile;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            tile.Pixels[static_cast<std::size_t>(8 * y + x)] =
                test::ArtColour((y == 0 ? row0 : row)[static_cast<std::size_t>(x)]);
        }
    }
    return tile;
}

// at() throws on a frame index past the set, so a test fails cleanly instead of reading out of
// range.
std::vector<MetaspriteEntry> EntriesOf(const MetaspriteSet& set, std::size_t frame) {
    return set.Frames.at(frame).Entries;
}

TEST(BuildMetasprites, SharesExactTilesAcrossFramesAndMirrorsAsTilesOfTheirOwn) {
    const SpriteFrame ab = FrameOfArt(SideBySide(RowA0, RowA, RowB, RowB), {8, 4});
    const SpriteFrame ba = FrameOfArt(SideBySide(RowB, RowB, RowA0, RowA), {8, 4});
    MetaspriteOptions options;
    options.FirstTile = 10;
    // Tiles are numbered from FirstTile in order of first use, so A gets 10 and B gets 11. Frame 1
    // finds both already stored and uses them swapped. With the origin at 8,4, the left tile sits
    // at dx -8 and the top row at dy -4.
    const MetaspriteSet set = BuildMetasprites({ab, ba, MirrorFrame(ab, "mirrored")}, options);
    EXPECT_EQ(EntriesOf(set, 0), (std::vector<MetaspriteEntry>{{-8, -4, 10}, {0, -4, 11}}));
    EXPECT_EQ(EntriesOf(set, 1), (std::vector<MetaspriteEntry>{{-8, -4, 11}, {0, -4, 10}}));
    // Mirrored, B is B again, but A has its 2 in the other corner: a tile of its own.
    EXPECT_EQ(EntriesOf(set, 2), (std::vector<MetaspriteEntry>{{-8, -4, 11}, {0, -4, 12}}));
    // Tiles holds one copy of each distinct tile in numbering order, and no flipped copy is
    // matched to a stored tile.
    EXPECT_EQ(set.Tiles, (std::vector<Tile>{TileOfRows(RowA0, RowA), TileOfRows(RowB, RowB),
                                            TileOfRows("11111112", RowA)}));
    EXPECT_TRUE(set.Warnings.empty());
}

TEST(BuildMetasprites, EightBySixteenSpritesStorePairsAtEvenTiles) {
    std::vector<std::string> upperA(8, RowA);
    std::vector<std::string> art = upperA;
    art.insert(art.end(), 8, RowB);
    std::vector<std::string> other = art;
    // Only the bottom-right pixel changes, so this art's lower tile is new while its upper tile
    // matches A.
    other[15] = "33333334";
    MetaspriteOptions options;
    options.Sprite8x16 = true;
    options.FirstTile = 4;
    // With 8x16 sprites the upper and lower tiles are matched as a pair. Frames 0 and 1 share pair
    // 4-5, while frame 2's pair is new and goes to the next even tile, 6. That stores A again as
    // tile 6, beside the changed B at 7.
    const MetaspriteSet set = BuildMetasprites(
        {FrameOfArt(art, {0, 16}), FrameOfArt(art, {4, 0}), FrameOfArt(other, {0, 0})}, options);
    // The origin 0,16 puts the 16-pixel-tall sprite at dy -16.
    EXPECT_EQ(EntriesOf(set, 0), (std::vector<MetaspriteEntry>{{0, -16, 4}}));
    EXPECT_EQ(EntriesOf(set, 1), (std::vector<MetaspriteEntry>{{-4, 0, 4}}));
    EXPECT_EQ(EntriesOf(set, 2), (std::vector<MetaspriteEntry>{{0, 0, 6}}));
    Tile lastB = TileOfRows(RowB, RowB);
    lastB.Pixels[63] = 4;
    EXPECT_EQ(set.Tiles, (std::vector<Tile>{TileOfRows(RowA, RowA), TileOfRows(RowB, RowB),
                                            TileOfRows(RowA, RowA), lastB}));
}

TEST(BuildMetasprites, OffsetsReachPlusOrMinus127AndNoFurther) {
    const std::vector<std::string> dot = {"1"};
    // A one-pixel frame has its only sprite at 0,0, so its offset is minus the origin, and ±127 is
    // the widest offset accepted.
    for (const FramePoint origin :
         {FramePoint{127, 0}, FramePoint{-127, 0}, FramePoint{0, 127}, FramePoint{0, -127}}) {
        const MetaspriteSet set = BuildMetasprites({FrameOfArt(dot, origin)}, {});
        EXPECT_EQ(EntriesOf(set, 0), (std::vector<MetaspriteEntry>{{-origin.X, -origin.Y, 0}}));
    }
    // At 128 the offset would be -128, past the range. The message gives the offset and then the
    // origin, each as x,y.
    const struct {
        FramePoint Origin;
        std::string Message;
    } refused[] = {
        {{128, 0},
         "Frame 0 (art) needs a sprite at -128,0 from its origin 128,0, but a table entry holds "
         "offsets of -127 to 127 only."},
        {{-128, 0},
         "Frame 0 (art) needs a sprite at 128,0 from its origin -128,0, but a table entry holds "
         "offsets of -127 to 127 only."},
        {{0, 128},
         "Frame 0 (art) needs a sprite at 0,-128 from its origin 0,128, but a table entry holds "
         "offsets of -127 to 127 only."},
    };
    for (const auto& c : refused) {
        try {
            BuildMetasprites({FrameOfArt(dot, c.Origin)}, {});
            ADD_FAILURE() << "no refusal: " << c.Message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(BuildMetasprites, RefusesTilesPastTheSpriteHalfAndBadFirstTiles) {
    // Each character starts a new 8-pixel column, so 'three' makes three distinct tiles, and 'two'
    // makes the first two of them.
    const SpriteFrame three = FrameOfArt({"1.......2.......3......."});
    const SpriteFrame two = FrameOfArt({"1.......2......."});
    // From 254, 'two' takes 254 and 255, and 'three' reuses both and needs 256 for its third tile,
    // so frame 1 is refused. In 8x16 mode the second pair of 'two' would be 256-257, and the
    // message names 257. An odd first tile is refused only for 8x16, and 256 and -1 are outside
    // 0-255.
    const struct {
        std::vector<SpriteFrame> Frames;
        bool Sprite8x16;
        std::int32_t FirstTile;
        std::string Message;
    } cases[] = {
        {{two, three},
         false,
         254,
         "Frame 1 (art) needs tile 256, past the 256 tiles of the sprite half (the tiles start "
         "at 254)."},
        {{two},
         true,
         254,
         "Frame 0 (art) needs tile 257, past the 256 tiles of the sprite half (the tiles start "
         "at 254)."},
        {{two}, true, 3, "The first tile 3 is odd; 8x16 sprites start at an even tile."},
        {{two}, false, 256, "The first tile must be 0-255, not 256."},
        {{two}, false, -1, "The first tile must be 0-255, not -1."},
    };
    for (const auto& c : cases) {
        MetaspriteOptions options;
        options.Sprite8x16 = c.Sprite8x16;
        options.FirstTile = c.FirstTile;
        try {
            BuildMetasprites(c.Frames, options);
            ADD_FAILURE() << "no refusal: " << c.Message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
    MetaspriteOptions last;
    last.FirstTile = 253;
    // Three tiles from 253 end at 255, the last tile that fits.
    EXPECT_EQ(BuildMetasprites({three}, last).Tiles.size(), 3u);
}

TEST(BuildMetasprites, WarnsOfFramesTheConsoleCannotShowWhole) {
    // 72 pixels wide makes 9 sprites on one row, one more than the 8 a scanline shows.
    const SpriteFrame wide = FrameOfArt(std::vector<std::string>(8, std::string(72, '1')));
    // 72 rows of 64 pixels make 9 rows of 8 sprites, 72 in all and more than 64. Each row holds
    // exactly 8, so this frame gets no scanline warning.
    const SpriteFrame big =
        FrameOfArt(std::vector<std::string>(72, std::string(64, '1')), {32, 36});
    // 64 by 64 makes exactly 64 sprites at 8 a row, so it draws no warning.
    const SpriteFrame limit = FrameOfArt(std::vector<std::string>(64, std::string(64, '1')));
    const MetaspriteSet set = BuildMetasprites({wide, big, limit}, {});
    EXPECT_EQ(set.Warnings,
              (std::vector<std::string>{
                  "Frame 0 (art) has 9 sprites on its row 0; the console shows 8 on a scanline "
                  "and drops the rest.",
                  "Frame 1 (art) needs 72 sprites; the console has 64."}));
}

TEST(SummariseMetasprites, GivesTheReportsFigures) {
    const SpriteFrame ab = FrameOfArt(SideBySide(RowA0, RowA, RowB, RowB));
    const SpriteFrame empty = FrameOfArt({"........"});
    // The colour-5 block spans x 3 to 10 over 16 rows, so it takes 2 sprites. On a grid fixed at
    // multiples of 8 it touches two columns in each of two rows, 4 cells. The sprite totals are 2
    // + 0 + 2 = 4, and the grid totals are 2 + 0 + 4 = 6.
    const SpriteFrame shifted = FrameOfArt(std::vector<std::string>(16, "...55555555....."));
    const MetaspriteFigures figures =
        SummariseMetasprites(BuildMetasprites({ab, empty, shifted}, {}));
    EXPECT_EQ(figures.Frames, 3u);
    EXPECT_EQ(figures.FewestSprites, 0);
    EXPECT_EQ(figures.MostSprites, 2);
    EXPECT_EQ(figures.TotalSprites, 4);
    EXPECT_EQ(figures.GridFewest, 0);
    EXPECT_EQ(figures.GridMost, 4);
    EXPECT_EQ(figures.GridTotal, 6);
    EXPECT_EQ(figures.Busiest.Sprites, 2);
    EXPECT_EQ(figures.Busiest.Row, 0);
    // Frame 0's row 0 holds 2 sprites, more than any row of the shifted frame.
    EXPECT_EQ(figures.BusiestFrame, 0u);
    // The three tiles are A, B, and the solid colour-5 tile that both rows of the shifted frame
    // share.
    EXPECT_EQ(figures.Tiles, 3u);
}

} // namespace
} // namespace kestrow
