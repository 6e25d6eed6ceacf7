/*
 * Checks how decoded tiles and tilemap entries are drawn back into an indexed image with a
 * palette, and how that image becomes RGBA. Most tests set a few coloured dots in otherwise
 * colour-0 tiles, render them, and compare the non-zero pixels as (x, y, index) triples. This way
 * flips, 8x16 pairs, the tile offset and the palette bank each move the dots in a way that can be
 * traced by hand. Refusals are checked by their exact runtime_error message.
 */
#include "readback/Render.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

// A tile of colour 0 with the given pixels set: {x, y, index}.
struct Dot {
    int X;
    int Y;
    std::uint8_t Index;
};

Tile TileWith(std::initializer_list<Dot> dots) {
    Tile tile;
    for (const Dot& dot : dots) {
        // The index 8 * Y + X is row-major within the 8x8 tile.
        tile.Pixels[static_cast<std::size_t>(8 * dot.Y + dot.X)] = dot.Index;
    }
    return tile;
}

// The non-zero pixels of a render, as dots, row by row.
std::vector<std::tuple<int, int, int>> DotsOf(const IndexedImage& image) {
    // Dots are collected row by row, then by x. Expected lists must follow that order, which is
    // why the flip cases list the lower dot's row second.
    std::vector<std::tuple<int, int, int>> dots;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const int index = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
            if (index != 0) {
                dots.emplace_back(x, y, index);
            }
        }
    }
    return dots;
}

TilemapEntry Entry(std::int32_t tile, bool hFlip = false, bool vFlip = false,
                   bool spritePalette = false) {
    return TilemapEntry{tile, hFlip, vFlip, spritePalette, false};
}

TEST(RenderTilemap, FlipsEachCellAsItsWordSays) {
    // Tile 1 has colour 5 at (1, 0) and colour 6 at (7, 2), so every flip moves both dots.
    const std::vector<Tile> tiles = {Tile{}, TileWith({{1, 0, 5}, {7, 2, 6}})};
    const struct {
        const char* Name;
        TilemapEntry Cell;
        std::vector<std::tuple<int, int, int>> Dots;
    } cases[] = {
        {"plain", Entry(1), {{1, 0, 5}, {7, 2, 6}}},
        {"h", Entry(1, true), {{6, 0, 5}, {0, 2, 6}}},
        {"v", Entry(1, false, true), {{7, 5, 6}, {1, 7, 5}}},
        {"hv", Entry(1, true, true), {{0, 5, 6}, {6, 7, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // With one cell per row the image is one tile. h maps x to 7 - x: (1, 0) goes to (6, 0)
        // and (7, 2) goes to (0, 2). v maps y to 7 - y: (1, 0) goes to (1, 7) and (7, 2) goes to
        // (7, 5).
        const IndexedImage image = RenderTilemap(tiles, {c.Cell}, 1, GreyRamp(), {});
        EXPECT_EQ(image.Width, 8);
        EXPECT_EQ(image.Height, 8);
        EXPECT_EQ(DotsOf(image), c.Dots);
    }
}

TEST(RenderTilemap, Sprite8x16CellsShowTwoTilesAndFlipAsOneBlock) {
    // Tiles 2 and 3 form the block: a dot at (1, 0) on top, one at (0, 1) below (block row 9).
    const std::vector<Tile> tiles = {Tile{}, Tile{}, TileWith({{1, 0, 3}}), TileWith({{0, 1, 4}})};
    const struct {
        const char* Name;
        TilemapEntry Cell;
        std::vector<std::tuple<int, int, int>> Dots;
    } cases[] = {
        {"plain", Entry(2), {{1, 0, 3}, {0, 9, 4}}},
        {"h", Entry(2, true), {{6, 0, 3}, {7, 9, 4}}},
        {"v", Entry(2, false, true), {{0, 6, 4}, {1, 15, 3}}},
        {"hv", Entry(2, true, true), {{7, 6, 4}, {6, 15, 3}}},
    };
    ExtractionOptions options;
    options.Sprite8x16 = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // An 8x16 cell flips as a 16-row block, so v maps y to 15 - y and the halves swap. The top
        // dot (1, 0) goes to (1, 15), and the lower dot at row 9 goes to row 6. h maps x to 7 - x,
        // so (0, 9) goes to (7, 9).
        const IndexedImage image = RenderTilemap(tiles, {c.Cell}, 1, GreyRamp(), options);
        EXPECT_EQ(image.Width, 8);
        EXPECT_EQ(image.Height, 16);
        EXPECT_EQ(DotsOf(image), c.Dots);
    }
}

TEST(RenderTilemap, PlacesCellsRowByRowAndSubtractsTheTileOffset) {
    const std::vector<Tile> tiles = {TileWith({{0, 0, 1}}), TileWith({{0, 0, 2}}),
                                     TileWith({{0, 0, 3}})};
    ExtractionOptions options;
    options.TileOffset = 256;
    // Three cells per row, two rows: tile numbers 256-258 are tiles 0-2 of the list.
    const IndexedImage image = RenderTilemap(
        tiles, {Entry(258), Entry(256), Entry(257), Entry(257), Entry(258), Entry(256)}, 3,
        GreyRamp(), options);
    EXPECT_EQ(image.Width, 24);
    EXPECT_EQ(image.Height, 16);
    EXPECT_EQ(DotsOf(image),
              (std::vector<std::tuple<int, int, int>>{
                  {0, 0, 3}, {8, 0, 1}, {16, 0, 2}, {0, 8, 2}, {8, 8, 3}, {16, 8, 1}}));
}

TEST(RenderTilemap, Bit11SelectsTheSecondBankOnlyWhenThePaletteHasOne) {
    const std::vector<Tile> tiles = {TileWith({{0, 0, 5}})};
    // The first cell sets the sprite palette bit and the second does not. With two cells per row,
    // the image is 16x8.
    const std::vector<TilemapEntry> map = {Entry(0, false, false, true), Entry(0)};
    const std::vector<Color> sixteen(16, Color{1, 2, 3});
    std::vector<Color> thirtyTwo(32, Color{1, 2, 3});
    thirtyTwo[21] = Color{200, 100, 50};

    // A 16-colour palette has no second bank, so both cells show index 5 and the palette stays at
    // 16 entries.
    const IndexedImage oneBank = RenderTilemap(tiles, map, 2, sixteen, {});
    EXPECT_EQ(DotsOf(oneBank), (std::vector<std::tuple<int, int, int>>{{0, 0, 5}, {8, 0, 5}}));
    EXPECT_EQ(oneBank.Palette.size(), 16u);

    // Every pixel of the first cell moves to the second bank, colour 0 included.
    const IndexedImage twoBanks = RenderTilemap(tiles, map, 2, thirtyTwo, {});
    EXPECT_EQ(std::vector<std::uint8_t>(twoBanks.Pixels.begin(), twoBanks.Pixels.begin() + 10),
              (std::vector<std::uint8_t>{21, 16, 16, 16, 16, 16, 16, 16, 5, 0}));
    const std::vector<std::uint8_t> rgba = ToRgba(twoBanks);
    // The first RGBA pixel is entry 21, set to (200, 100, 50). The second is entry 16, one of the
    // (1, 2, 3) fillers.
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 8),
              (std::vector<std::uint8_t>{200, 100, 50, 255, 1, 2, 3, 255}));
}

TEST(RenderTilemap, ColoursThePaletteDoesNotSetShowBlackAndExtraOnesAreCut) {
    const std::vector<Tile> tiles = {TileWith({{0, 0, 1}, {1, 0, 2}})};
    // A 2-colour palette is padded to 16. Pixel 0 shows index 1 (255, 0, 0). Pixel 1 shows index
    // 2, which the palette did not set, so it is black. Pixel 2 is colour 0, (9, 9, 9).
    const IndexedImage short3 = RenderTilemap(tiles, {Entry(0)}, 1, {{9, 9, 9}, {255, 0, 0}}, {});
    EXPECT_EQ(short3.Palette.size(), 16u);
    const std::vector<std::uint8_t> rgba = ToRgba(short3);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 12),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 255}));
    // A 256-colour palette is cut to 32 entries.
    EXPECT_EQ(RenderTilemap(tiles, {Entry(0)}, 1, std::vector<Color>(256), {}).Palette.size(), 32u);
}

TEST(RenderTilemap, RefusesCellsNamingTilesOutsideTheFileAndMapsThatAreNotWholeRows) {
    const std::vector<Tile> three(3);
    const auto options = [](std::int32_t offset, bool sprite8x16) {
        ExtractionOptions o;
        o.TileOffset = offset;
        o.Sprite8x16 = sprite8x16;
        return o;
    };
    const struct {
        const char* Name;
        std::vector<TilemapEntry> Map;
        std::int32_t CellsWide;
        ExtractionOptions Options;
        const char* Message;
    } cases[] = {
        {"past the end",
         {Entry(0), Entry(2), Entry(3)},
         3,
         options(0, false),
         "Tilemap cell (2, 0) names tile 3, but the tile file holds only 3 tiles."},
        {"past the end after the offset",
         {Entry(100), Entry(103)},
         1,
         options(100, false),
         "Tilemap cell (0, 1) names tile 103, tile 3 of the tile file after the tile offset 100, "
         "but the tile file holds only 3 tiles."},
        {"below the offset",
         {Entry(99)},
         1,
         options(100, false),
         "Tilemap cell (0, 0) names tile 99, below the tile offset 100 where the tile file "
         "begins."},
        {"8x16 lower half missing",
         {Entry(2)},
         1,
         options(0, true),
         "Tilemap cell (0, 0) names tile 2 (an 8x16 cell also shows the tile after it), but the "
         "tile file holds only 3 tiles."},
        {"not whole rows",
         {Entry(0), Entry(0), Entry(0)},
         2,
         options(0, false),
         "A tilemap of 3 cells doesn't divide into rows of 2 cells."},
        {"width 0", {Entry(0)}, 0, options(0, false), "A tilemap needs at least one cell per row."},
        {"empty", {}, 1, options(0, false), "The tilemap holds no cells."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // Cell coordinates in the messages are (column, row). In the second case, with one
            // cell per row, the second entry is cell (0, 1). An 8x16 cell also needs the tile
            // after it, so tile 2 needs tile 3 and is refused in a file of three tiles.
            RenderTilemap(three, c.Map, c.CellsWide, GreyRamp(), c.Options);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(RenderTileSheet, LaysTilesOutInRowsAndLeavesTheRestAtColourZero) {
    std::vector<Tile> tiles;
    for (std::uint8_t k = 0; k < 5; ++k) {
        tiles.push_back(TileWith({{k, 0, static_cast<std::uint8_t>(k + 1)}}));
    }
    // Five tiles at two per row make a sheet 16 wide and 3 rows (24 pixels) high. Tile k's dot at
    // (k, 0) lands at ((k % 2) * 8 + k, (k / 2) * 8): tile 1 at (9, 0), tile 3 at (11, 8), tile 4
    // at (4, 16).
    const IndexedImage sheet = RenderTileSheet(tiles, 2, GreyRamp(), false);
    EXPECT_EQ(sheet.Width, 16);
    EXPECT_EQ(sheet.Height, 24);
    EXPECT_EQ(DotsOf(sheet), (std::vector<std::tuple<int, int, int>>{
                                 {0, 0, 1}, {9, 0, 2}, {2, 8, 3}, {11, 8, 4}, {4, 16, 5}}));

    // Fewer tiles than a row: the sheet is only as wide as the tiles.
    EXPECT_EQ(RenderTileSheet(tiles, 16, GreyRamp(), false).Width, 40);

    // 8x16 pairs; the fifth tile has no lower half.
    const IndexedImage pairs = RenderTileSheet(tiles, 16, GreyRamp(), true);
    EXPECT_EQ(pairs.Width, 24);
    EXPECT_EQ(pairs.Height, 16);
    EXPECT_EQ(DotsOf(pairs), (std::vector<std::tuple<int, int, int>>{
                                 {0, 0, 1}, {10, 0, 3}, {20, 0, 5}, {1, 8, 2}, {11, 8, 4}}));

    // An empty tile list is refused rather than producing a sheet with no size.
    EXPECT_THROW(RenderTileSheet({}, 16, GreyRamp(), false), std::runtime_error);
}

// The paint program gets the colours loaded, no padding, unless a pixel shows an entry past them.
TEST(KeepLoadedColours, CutsThePaletteToTheColoursLoadedOrTheHighestEntryShown) {
    const std::vector<Color> three = {{9, 9, 9}, {255, 0, 0}, {0, 0, 255}};
    const IndexedImage onlyLoaded = RenderTilemap({TileWith({{0, 0, 1}, {1, 0, 2}})}, {Entry(0)},
                                                  1, three, {});
    // Every index shown is below the three colours loaded, so the palette is cut back to exactly
    // those three and the pixels stay the same.
    const IndexedImage kept = KeepLoadedColours(onlyLoaded, three.size());
    EXPECT_EQ(kept.Palette, three);
    EXPECT_EQ(kept.Pixels, onlyLoaded.Pixels);

    const IndexedImage past = RenderTilemap({TileWith({{0, 0, 6}})}, {Entry(0)}, 1, three, {});
    // A pixel shows index 6, past the three loaded colours. The palette is therefore kept up to
    // entry 6, with four default Colors after the loaded three.
    EXPECT_EQ(KeepLoadedColours(past, three.size()).Palette,
              (std::vector<Color>{{9, 9, 9}, {255, 0, 0}, {0, 0, 255}, {}, {}, {}, {}}));

    // Colour RAM holds 32 colours; the second bank is kept when a cell shows it.
    std::vector<Color> forty(40, Color{1, 2, 3});
    const IndexedImage banked =
        RenderTilemap({TileWith({})}, {Entry(0, false, false, true)}, 1, forty, {});
    // The sprite palette bit moves this cell to indices 16 to 31. The kept palette reaches into
    // the second bank but stops at 32 of the 40 colours loaded.
    EXPECT_EQ(KeepLoadedColours(banked, forty.size()).Palette.size(), 32u);
}

TEST(ColourZeroTransparent, ClearsTheFirstEntryOfEachHalfOfColourRam) {
    std::vector<std::uint8_t> expected(32, 255);
    expected[0] = 0;
    expected[16] = 0;
    // Entries 0 and 16 get alpha 0 and all others 255. With only three entries, just entry 0 is
    // cleared.
    EXPECT_EQ(ColourZeroTransparent(32), expected);
    EXPECT_EQ(ColourZeroTransparent(3), (std::vector<std::uint8_t>{0, 255, 255}));

    const IndexedImage image{2, 1, {{9, 9, 9}, {1, 2, 3}}, {1, 0}};
    // Pixel 0 shows index 1, (1, 2, 3), as opaque. Pixel 1 shows index 0, (9, 9, 9), with alpha 0.
    EXPECT_EQ(ToRgba(image, ColourZeroTransparent(2)),
              (std::vector<std::uint8_t>{1, 2, 3, 255, 9, 9, 9, 0}));
}

TEST(GreyRamp, RunsFromBlackToWhiteInStepsOf17) {
    const std::vector<Color> ramp = GreyRamp();
    // Entry k is grey 17 * k, so entry 15 is 255.
    ASSERT_EQ(ramp.size(), 16u);
    EXPECT_EQ(ramp[0], (Color{0, 0, 0}));
    EXPECT_EQ(ramp[1], (Color{17, 17, 17}));
    EXPECT_EQ(ramp[15], (Color{255, 255, 255}));
}

} // namespace
} // namespace kestrow
