/*
 * Tests ExtractTiles and ExtractTilesAfter, which cut an indexed image into 8x8 cells, or in
 * sprite mode into 8x16 blocks stored as two tiles, keep the tiles and give every cell or block a
 * tilemap entry with a tile index and flip flags. Small table-driven cases built with
 * ImageOfCells, TilesOf and Entry fix exact results for each option. ExtractByModel, a plain
 * map-based scan, is compared with the real functions on large random images from MixedImage, with
 * and without known tiles. The last test checks that carrying on from an earlier image's tiles
 * matches cutting both images stacked.
 */
#include "tiles/TileSet.hpp"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

// An 8x8 cell given by its non-zero pixels: {position 8 * y + x, index}.
using Cell = std::vector<std::pair<int, std::uint8_t>>;

// Pixels not listed keep the Tile's default; a later pair for the same position overwrites an
// earlier one.
Tile TileOf(const Cell& cell) {
    Tile tile;
    for (const auto& [position, value] : cell) {
        tile.Pixels[static_cast<std::size_t>(position)] = value;
    }
    return tile;
}

// An image made of 8x8 cells, row-major, cellsWide cells per row.
IndexedImage ImageOfCells(int cellsWide, const std::vector<Cell>& cells) {
    // Integer division, so the cell list is expected to fill whole rows of cellsWide cells;
    // cellsWide must not be zero.
    const int cellsHigh = static_cast<int>(cells.size()) / cellsWide;
    IndexedImage image;
    image.Width = 8 * cellsWide;
    image.Height = 8 * cellsHigh;
    // Starting from all zero pixels makes an empty Cell {} an all-zero cell.
    image.Pixels.assign(static_cast<std::size_t>(image.Width * image.Height), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const int left = 8 * (static_cast<int>(c) % cellsWide);
        const int top = 8 * (static_cast<int>(c) / cellsWide);
        for (const auto& [position, value] : cells[c]) {
            // Position splits into row position / 8 and column position % 8 inside the cell; for
            // cell 3 with cellsWide 2, left and top are 8, so position 7 lands at x 15, y 8.
            image.Pixels[static_cast<std::size_t>((top + position / 8) * image.Width + left +
                                                  position % 8)] = value;
        }
    }
    return image;
}

std::vector<Tile> TilesOf(std::initializer_list<Cell> cells) {
    std::vector<Tile> tiles;
    for (const Cell& cell : cells) {
        tiles.push_back(TileOf(cell));
    }
    return tiles;
}

// Leaves the two remaining flags, sprite palette and priority, false, as every case here expects
// unless they are asked for.
TilemapEntry Entry(int index, bool hFlip = false, bool vFlip = false) {
    return {index, hFlip, vFlip, false, false};
}

// A single pixel in each corner of a cell: the cell top-left, and it mirrored left-right,
// top-bottom and both ways.
const Cell TopLeft = {{0, 1}};
// Position 7 is x 7 of row 0, 56 is x 0 of row 7 and 63 is x 7 of row 7, so each of these is
// TopLeft mirrored one or both ways.
const Cell TopRight = {{7, 1}};
const Cell BottomLeft = {{56, 1}};
const Cell BottomRight = {{63, 1}};

TEST(ExtractTiles, MatchesRepeatsAsTheOptionsSay) {
    const struct {
        const char* Name;
        int CellsWide;
        std::vector<Cell> Cells;
        bool RemoveDuplicates;
        bool Mirror;
        std::vector<Tile> Tiles;
        std::vector<TilemapEntry> Tilemap;
    } cases[] = {
        {"mirrored repeats get flip flags",
         2,
         {TopLeft, TopRight, BottomLeft, BottomRight},
         true,
         true,
         TilesOf({TopLeft}),
         {Entry(0), Entry(0, true), Entry(0, false, true), Entry(0, true, true)}},
        {"plain repeat, then a new tile",
         3,
         {TopLeft, TopLeft, {{1, 2}}},
         true,
         true,
         TilesOf({TopLeft, {{1, 2}}}),
         {Entry(0), Entry(0), Entry(1)}},
        {"all zero",
         2,
         {{}, {}, {}, {}},
         true,
         true,
         TilesOf({{}}),
         {Entry(0), Entry(0), Entry(0), Entry(0)}},
        // Unchanged by a half turn, so its left-right mirror is also its top-bottom mirror.
        {"left-right is tried before top-bottom",
         2,
         {{{0, 1}, {63, 1}}, {{7, 1}, {56, 1}}},
         true,
         true,
         TilesOf({{{0, 1}, {63, 1}}}),
         {Entry(0), Entry(0, true)}},
        {"a cell equal to its own mirror images gets no flags",
         2,
         {{{0, 3}, {7, 3}, {56, 3}, {63, 3}}, {{0, 3}, {7, 3}, {56, 3}, {63, 3}}},
         true,
         true,
         TilesOf({{{0, 3}, {7, 3}, {56, 3}, {63, 3}}}),
         {Entry(0), Entry(0)}},
        {"without mirroring only plain repeats match",
         3,
         {TopLeft, TopRight, TopLeft},
         true,
         false,
         TilesOf({TopLeft, TopRight}),
         {Entry(0), Entry(1), Entry(0)}},
        {"without duplicate removal every cell is a tile",
         3,
         {TopLeft, TopLeft, TopRight},
         false,
         false,
         TilesOf({TopLeft, TopLeft, TopRight}),
         {Entry(0), Entry(1), Entry(2)}},
        {"mirror alone changes nothing",
         2,
         {TopLeft, TopRight},
         false,
         true,
         TilesOf({TopLeft, TopRight}),
         {Entry(0), Entry(1)}},
        {"indices of 16 and more stay distinct",
         2,
         {{{0, 1}}, {{0, 17}}},
         true,
         true,
         TilesOf({{{0, 1}}, {{0, 17}}}),
         {Entry(0), Entry(1)}},
    };
    // The trailing false arguments turn off sprite mode, the sprite palette and the priority flag,
    // so only duplicate removal and mirroring vary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TileSet set = ExtractTiles(ImageOfCells(c.CellsWide, c.Cells), c.RemoveDuplicates,
                                         c.Mirror, false, false, false);
        EXPECT_EQ(set.TilesWide, c.CellsWide);
        // The height counts whole rows of cells, matching how ImageOfCells built the image.
        EXPECT_EQ(set.TilesHigh, static_cast<int>(c.Cells.size()) / c.CellsWide);
        EXPECT_EQ(set.Tiles, c.Tiles);
        EXPECT_EQ(set.Tilemap, c.Tilemap);
    }
}

TEST(ExtractTiles, PadsPartlyCoveredCellsWithIndexZero) {
    // Width 1, height 1, no palette and one pixel of index 5: the single cell gets 5 at position 0
    // and zeros for the seven missing columns and rows.
    IndexedImage dot{1, 1, {}, {5}};
    TileSet set = ExtractTiles(dot, true, true, false, false, false);
    EXPECT_EQ(set.TilesWide, 1);
    EXPECT_EQ(set.TilesHigh, 1);
    EXPECT_EQ(set.Tiles, TilesOf({{{0, 5}}}));

    // 9x8 and 8x9: the last column or row of pixels starts a second cell.
    IndexedImage wide{9, 8, {}, std::vector<std::uint8_t>(72, 0)};
    IndexedImage tall{8, 9, {}, std::vector<std::uint8_t>(72, 0)};
    for (int y = 0; y < 8; ++y) {
        // In the wide image column 8 of row y holds y + 1, position 8 * y of the second cell; in
        // the tall image pixel 64 + y is row 8, column y, position y of the second cell.
        wide.Pixels[static_cast<std::size_t>(9 * y + 8)] = static_cast<std::uint8_t>(y + 1);
        tall.Pixels[static_cast<std::size_t>(64 + y)] = static_cast<std::uint8_t>(y + 1);
    }
    // The first cell of both images is all zero and the second holds the padded strip, so two
    // distinct tiles come out.
    set = ExtractTiles(wide, true, true, false, false, false);
    EXPECT_EQ(set.TilesWide, 2);
    EXPECT_EQ(set.TilesHigh, 1);
    EXPECT_EQ(
        set.Tiles,
        TilesOf({{}, {{0, 1}, {8, 2}, {16, 3}, {24, 4}, {32, 5}, {40, 6}, {48, 7}, {56, 8}}}));
    set = ExtractTiles(tall, true, true, false, false, false);
    EXPECT_EQ(set.TilesWide, 1);
    EXPECT_EQ(set.TilesHigh, 2);
    EXPECT_EQ(set.Tiles,
              TilesOf({{}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}}));

    // An empty image gives a zero-sized map and no tiles rather than a padded cell.
    set = ExtractTiles(IndexedImage{}, true, true, false, false, false);
    EXPECT_EQ(set.TilesWide * set.TilesHigh, 0);
    EXPECT_TRUE(set.Tiles.empty());
    EXPECT_TRUE(set.Tilemap.empty());
}

// Two equal cells, a mirror of one and an empty cell exercise repeats, flips and new tiles, so the
// flags are checked on each kind of entry.
TEST(ExtractTiles, SetsPaletteAndPriorityOnEveryEntry) {
    const IndexedImage image = ImageOfCells(2, {TopLeft, TopRight, TopLeft, {}});
    for (const bool sprite8x16 : {false, true}) {
        const TileSet set = ExtractTiles(image, true, true, sprite8x16, true, true);
        for (const TilemapEntry& entry : set.Tilemap) {
            EXPECT_TRUE(entry.SpritePalette);
            EXPECT_TRUE(entry.Priority);
        }
        // The same image without the flags must give the same indices and flips, so the two flags
        // only add to each entry and change no matching.
        const TileSet plain = ExtractTiles(image, true, true, sprite8x16, false, false);
        ASSERT_EQ(plain.Tilemap.size(), set.Tilemap.size());
        for (std::size_t i = 0; i < set.Tilemap.size(); ++i) {
            EXPECT_EQ(set.Tilemap[i].TileIndex, plain.Tilemap[i].TileIndex);
            EXPECT_EQ(set.Tilemap[i].HFlip, plain.Tilemap[i].HFlip);
            EXPECT_EQ(set.Tilemap[i].VFlip, plain.Tilemap[i].VFlip);
            EXPECT_FALSE(plain.Tilemap[i].SpritePalette || plain.Tilemap[i].Priority);
        }
    }
}

// In sprite mode one tilemap entry covers a block, and tile indices count tiles, so a new block
// advances the next index by 2.
TEST(ExtractTiles, SpriteModeStoresWholeBlocksAsTilePairs) {
    // Cells are listed row-major; a block is a cell over the one below it.
    const Cell upper = {{0, 1}};
    const Cell lower = {{0, 2}};
    const struct {
        const char* Name;
        int CellsWide;
        std::vector<Cell> Cells;
        bool RemoveDuplicates;
        std::vector<Tile> Tiles;
        std::vector<TilemapEntry> Tilemap;
    } cases[] = {
        {"mirrored blocks",
         4,
         {upper, {{7, 1}}, {{56, 2}}, {{63, 2}}, lower, {{7, 2}}, {{56, 1}}, {{63, 1}}},
         true,
         TilesOf({upper, lower}),
         {Entry(0), Entry(0, true), Entry(0, false, true), Entry(0, true, true)}},
        {"equal blocks",
         2,
         {upper, upper, lower, lower},
         true,
         TilesOf({upper, lower}),
         {Entry(0), Entry(0)}},
        {"only whole blocks match",
         2,
         {upper, lower, lower, upper},
         true,
         TilesOf({upper, lower, lower, upper}),
         {Entry(0), Entry(2)}},
        {"no duplicate removal",
         3,
         {upper, upper, upper, lower, lower, lower},
         false,
         TilesOf({upper, lower, upper, lower, upper, lower}),
         {Entry(0), Entry(2), Entry(4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TileSet set = ExtractTiles(ImageOfCells(c.CellsWide, c.Cells), c.RemoveDuplicates,
                                         true, true, false, false);
        EXPECT_EQ(set.TilesWide, c.CellsWide);
        EXPECT_EQ(set.TilesHigh, 1);
        EXPECT_EQ(set.Tiles, c.Tiles);
        EXPECT_EQ(set.Tilemap, c.Tilemap);
    }
}

// Blocks are 16 rows high, so an image whose height is not a multiple of 16 is padded with index 0
// rows up to the block's end.
TEST(ExtractTiles, SpriteModePadsBlocksToSixteenRows) {
    // 8x8: one block, the image over a tile of zeros.
    TileSet set = ExtractTiles(ImageOfCells(1, {TopLeft}), true, true, true, false, false);
    EXPECT_EQ(set.TilesWide, 1);
    EXPECT_EQ(set.TilesHigh, 1);
    EXPECT_EQ(set.Tiles, TilesOf({TopLeft, {}}));
    EXPECT_EQ(set.Tilemap, std::vector<TilemapEntry>{Entry(0)});

    // 8x24: two block rows, the second one half empty.
    set = ExtractTiles(ImageOfCells(1, {TopLeft, TopRight, BottomLeft}), true, true, true, false,
                       false);
    EXPECT_EQ(set.TilesWide, 1);
    EXPECT_EQ(set.TilesHigh, 2);
    EXPECT_EQ(set.Tiles, TilesOf({TopLeft, TopRight, BottomLeft, {}}));
    // The second block, BottomLeft over zeros, has one pixel while the first has two, so it
    // matches no orientation of the first and starts at tile 2.
    EXPECT_EQ(set.Tilemap, (std::vector<TilemapEntry>{Entry(0), Entry(2)}));
}

// The scan written the plainest way, as a model: an ordered map from block contents (rows of 8
// pixels, 8 or 16 of them) to the first tile number, looked up exact, left-right, top-bottom,
// then both. Known tiles are stored first, as blocks in the same map.
TileSet ExtractByModel(const IndexedImage& image, bool mirror, bool sprite8x16,
                       const std::vector<Tile>& knownTiles = {}) {
    // Block height in pixel rows: 16 in sprite mode, else 8.
    const int rows = sprite8x16 ? 16 : 8;
    using Block = std::string; // one char per pixel
    // Builds each pixel of the flipped block from its mirrored source; with v over 16 rows this
    // also swaps the upper and lower tile.
    const auto flip = [rows](const Block& block, bool h, bool v) {
        Block flipped(block.size(), '\0');
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 8; ++x) {
                flipped[static_cast<std::size_t>(8 * y + x)] =
                    block[static_cast<std::size_t>(8 * (v ? rows - 1 - y : y) + (h ? 7 - x : x))];
            }
        }
        return flipped;
    };
    TileSet set;
    // Both counts round up, so partly covered cells and blocks get their own entries.
    set.TilesWide = (image.Width + 7) / 8;
    set.TilesHigh = (image.Height + rows - 1) / rows;
    std::map<Block, int> firstTile;
    const std::size_t tilesPerBlock = static_cast<std::size_t>(rows / 8);
    // Known tiles are grouped tilesPerBlock at a time into blocks; emplace leaves an existing key
    // alone, so the first of equal known blocks keeps its index.
    for (std::size_t first = 0; first < knownTiles.size(); first += tilesPerBlock) {
        Block block;
        for (std::size_t part = 0; part < tilesPerBlock; ++part) {
            block.append(knownTiles[first + part].Pixels.begin(),
                         knownTiles[first + part].Pixels.end());
        }
        firstTile.emplace(block, static_cast<int>(first));
    }
    // New tiles are appended after the known ones, so their indices continue from
    // knownTiles.size().
    set.Tiles = knownTiles;
    for (int ty = 0; ty < set.TilesHigh; ++ty) {
        for (int tx = 0; tx < set.TilesWide; ++tx) {
            Block block(static_cast<std::size_t>(8 * rows), '\0');
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int px = 8 * tx + x;
                    const int py = rows * ty + y;
                    // Pixels outside the image keep '\0', which is the index 0 padding the real
                    // scan is expected to use.
                    if (px < image.Width && py < image.Height) {
                        block[static_cast<std::size_t>(8 * y + x)] = static_cast<char>(
                            image.Pixels[static_cast<std::size_t>(py * image.Width + px)]);
                    }
                }
            }
            TilemapEntry entry;
            bool found = false;
            // Orientations are tried in the order exact, left-right, top-bottom, both, and the
            // first hit wins, which fixes the flags when several match.
            for (const auto& [h, v] :
                 {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
                // Without mirroring only the exact lookup runs; the model always looks up earlier
                // blocks, so it stands in for the real scan only with duplicate removal on.
                if ((h || v) && !mirror) {
                    break;
                }
                if (const auto it = firstTile.find(flip(block, h, v)); it != firstTile.end()) {
                    entry = {it->second, h, v, false, false};
                    found = true;
                    break;
                }
            }
            if (!found) {
                // The block's first tile index equals the current tile count, so in sprite mode
                // new blocks always start at even indices when known tiles come in pairs.
                entry.TileIndex = static_cast<int>(set.Tiles.size());
                firstTile.emplace(block, entry.TileIndex);
                // Splits the block into tiles of 64 pixels, the upper one first.
                for (int part = 0; part < rows / 8; ++part) {
                    Tile& tile = set.Tiles.emplace_back();
                    for (std::size_t i = 0; i < 64; ++i) {
                        tile.Pixels[i] = static_cast<std::uint8_t>(block[64 * part + i]);
                    }
                }
            }
            set.Tilemap.push_back(entry);
        }
    }
    return set;
}

// Thousands of distinct blocks, so the duplicate index has to grow several times, mixed with
// repeats of earlier blocks in all four orientations and with blocks that are their own mirror
// images; the image size is not a whole number of blocks.
IndexedImage MixedImage(std::int32_t width, std::int32_t height, unsigned seed) {
    // Each whole cell is one of four kinds drawn per cell: kinds 0 and 3 random values 0 to 3,
    // kind 1 a flipped copy of an earlier cell, kind 2 a left-right symmetric pattern.
    std::mt19937 random(seed);
    IndexedImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(static_cast<std::size_t>(image.Width * image.Height), 0);
    const auto pixel = [&image](int x, int y) -> std::uint8_t& {
        return image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
    };
    // Only whole 8x8 cells are filled; the strips past the last whole cell at the right and bottom
    // stay zero.
    for (int top = 0; top + 8 <= image.Height; top += 8) {
        for (int left = 0; left + 8 <= image.Width; left += 8) {
            const unsigned kind = random() % 4;
            // Picks a cell column from 0 to left / 8 and a cell row from 0 to top / 8, both
            // including the current cell.
            const int fromX = 8 * static_cast<int>(random() % static_cast<unsigned>(left / 8 + 1));
            const int fromY = 8 * static_cast<int>(random() % static_cast<unsigned>(top / 8 + 1));
            const bool h = random() % 2 == 0;
            const bool v = random() % 2 == 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // A random value is drawn for every pixel whatever the kind, and replaced for
                    // kinds 1 and 2.
                    std::uint8_t value = static_cast<std::uint8_t>(random() % 4);
                    if (kind == 1) { // a copy of an earlier cell of this row or column, flipped
                        // When fromY is this cell row the source is cell fromX of the same row,
                        // mirrored left-right if h; otherwise it is the cell above in this column,
                        // mirrored top-bottom if v.
                        value = fromY == top ? pixel(fromX + (h ? 7 - x : x), top + y)
                                             : pixel(left + x, fromY + (v ? 7 - y : y));
                    } else if (kind == 2) { // symmetric left-right
                        // min(x, 7 - x) gives columns x and 7 - x the same value, so the cell
                        // equals its own left-right mirror.
                        value = static_cast<std::uint8_t>((std::min(x, 7 - x) + y) % 3);
                    }
                    pixel(left + x, top + y) = value;
                }
            }
        }
    }
    return image;
}

TEST(ExtractTiles, AgreesWithAPlainModelOnALargeMixedImage) {
    // Width 8 * 97 + 5 and height 16 * 41 + 11 are whole in neither 8 nor 16, so padding is
    // exercised in both modes.
    const IndexedImage image = MixedImage(8 * 97 + 5, 16 * 41 + 11, 5);
    for (const bool sprite8x16 : {false, true}) {
        for (const bool mirror : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "sprite8x16 " << sprite8x16 << ", mirror " << mirror);
            const TileSet model = ExtractByModel(image, mirror, sprite8x16);
            const TileSet set = ExtractTiles(image, true, mirror, sprite8x16, false, false);
            // Guards that the image really yields thousands of distinct tiles, as the comparison
            // is meant to cover.
            EXPECT_GT(set.Tiles.size(), 2000u);
            EXPECT_EQ(set.TilesWide, model.TilesWide);
            EXPECT_EQ(set.TilesHigh, model.TilesHigh);
            // Comparing with == inside EXPECT_TRUE reports a mismatch without printing thousands
            // of tiles.
            EXPECT_TRUE(set.Tiles == model.Tiles);
            EXPECT_TRUE(set.Tilemap == model.Tilemap);
        }
    }
}

// ExtractTilesAfter takes the known tiles first; they open the returned Tiles unchanged, and
// matching treats them like tiles already cut from the image.
TEST(ExtractTilesAfter, NamesKnownTilesLikeTheImagesOwn) {
    const Cell other = {{1, 2}};
    const struct {
        const char* Name;
        std::vector<Tile> Known;
        int CellsWide;
        std::vector<Cell> Cells;
        bool RemoveDuplicates;
        bool Mirror;
        std::vector<Tile> Tiles;
        std::vector<TilemapEntry> Tilemap;
    } cases[] = {
        {"a repeat of a known tile names it, new tiles follow the known ones",
         TilesOf({TopLeft}),
         3,
         {TopLeft, other, other},
         true,
         true,
         TilesOf({TopLeft, other}),
         {Entry(0), Entry(1), Entry(1)}},
        {"mirrored repeats of a known tile get flip flags",
         TilesOf({other, TopLeft}),
         3,
         {BottomRight, TopRight, BottomLeft},
         true,
         true,
         TilesOf({other, TopLeft}),
         {Entry(1, true, true), Entry(1, true), Entry(1, false, true)}},
        {"the first of equal known tiles is named",
         TilesOf({other, TopLeft, TopLeft}),
         1,
         {TopLeft},
         true,
         true,
         TilesOf({other, TopLeft, TopLeft}),
         {Entry(1)}},
        {"an exact known tile is named before an earlier mirrored one",
         TilesOf({TopRight, TopLeft}),
         1,
         {TopLeft},
         true,
         true,
         TilesOf({TopRight, TopLeft}),
         {Entry(1)}},
        {"left-right is tried before an earlier top-bottom known tile",
         TilesOf({BottomLeft, TopRight}),
         1,
         {TopLeft},
         true,
         true,
         TilesOf({BottomLeft, TopRight}),
         {Entry(1, true)}},
        {"top-bottom is tried before an earlier half-turned known tile",
         TilesOf({BottomRight, BottomLeft}),
         1,
         {TopLeft},
         true,
         true,
         TilesOf({BottomRight, BottomLeft}),
         {Entry(1, false, true)}},
        {"without mirroring a mirrored known tile is a new tile",
         TilesOf({TopLeft}),
         1,
         {TopRight},
         true,
         false,
         TilesOf({TopLeft, TopRight}),
         {Entry(1)}},
        {"without duplicate removal known tiles only move the numbers on",
         TilesOf({TopLeft}),
         2,
         {TopLeft, TopLeft},
         false,
         true,
         TilesOf({TopLeft, TopLeft, TopLeft}),
         {Entry(1), Entry(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TileSet set = ExtractTilesAfter(c.Known, ImageOfCells(c.CellsWide, c.Cells),
                                              c.RemoveDuplicates, c.Mirror, false, false, false);
        EXPECT_EQ(set.Tiles, c.Tiles);
        EXPECT_EQ(set.Tilemap, c.Tilemap);
    }
}

// In sprite mode known tiles are read as blocks of two, upper then lower, so known block n starts
// at tile 2 * n.
TEST(ExtractTilesAfter, SpriteModeTakesKnownTilesInPairs) {
    const Cell upper = {{0, 1}};
    const Cell lower = {{0, 2}};
    // Known block 0 is upper over lower, block 1 lower over upper. The image's blocks: block 0
    // mirrored left-right, block 1 as it is, and upper over upper, which is new.
    const std::vector<Tile> known = TilesOf({upper, lower, lower, upper});
    // Image blocks: {7, 1} over {7, 2} is known block 0 mirrored left-right, lower over upper is
    // known block 1 at tile 2, and upper over upper is new at tile 4.
    const TileSet set =
        ExtractTilesAfter(known, ImageOfCells(3, {{{7, 1}}, lower, upper, {{7, 2}}, upper, upper}),
                          true, true, true, false, false);
    EXPECT_EQ(set.Tiles, TilesOf({upper, lower, lower, upper, upper, upper}));
    EXPECT_EQ(set.Tilemap, (std::vector<TilemapEntry>{Entry(0, true), Entry(2), Entry(4)}));

    try {
        // Three known tiles cannot form whole pairs, so sprite mode rejects them with a
        // runtime_error carrying the count.
        ExtractTilesAfter(TilesOf({upper, lower, upper}), ImageOfCells(1, {upper, lower}), true,
                          true, true, false, false);
        ADD_FAILURE() << "an odd number of known tiles was taken in sprite mode";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "8x16 sprite blocks are pairs of tiles, so the tiles before "
                                   "them must be whole pairs too, but there are 3.");
    }
}

// Thousands of known tiles with many repeats among them (another image cut without duplicate
// removal), so the index is built from them, grows while they are added and must name the first
// of equal ones; then an image whose upper part shows the known image's bands of 16 rows as they
// are and mirrored every way, above rows of its own.
TEST(ExtractTilesAfter, AgreesWithAPlainModelAfterManyKnownTiles) {
    const IndexedImage first = MixedImage(8 * 61, 16 * 23, 11);
    IndexedImage second = MixedImage(8 * 61, 16 * 33 + 9, 12);
    for (int y = 0; y < first.Height; ++y) {
        const int band = y / 16;
        // Bands of 16 rows cycle through four treatments: band % 2 == 1 mirrors columns and (band
        // / 2) % 2 == 1 mirrors rows within the band, giving exact, left-right, top-bottom and
        // both in turn.
        const int fromY = (band / 2) % 2 == 1 ? 16 * band + 15 - y % 16 : y;
        for (int x = 0; x < first.Width; ++x) {
            const int fromX = band % 2 == 1 ? first.Width - 1 - x : x;
            // Only the first image's 16 * 23 rows are overwritten; the rest of second keeps its
            // own random cells and partial last block.
            second.Pixels[static_cast<std::size_t>(y * second.Width + x)] =
                first.Pixels[static_cast<std::size_t>(fromY * first.Width + fromX)];
        }
    }
    for (const bool sprite8x16 : {false, true}) {
        // Cut without duplicate removal or mirroring, so the known tiles keep many repeats, and
        // the lookup must name the first of equal ones.
        const std::vector<Tile> known =
            ExtractTiles(first, false, false, sprite8x16, false, false).Tiles;
        for (const bool mirror : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "sprite8x16 " << sprite8x16 << ", mirror " << mirror);
            const TileSet model = ExtractByModel(second, mirror, sprite8x16, known);
            const TileSet set =
                ExtractTilesAfter(known, second, true, mirror, sprite8x16, false, false);
            EXPECT_GT(known.size(), 2000u);
            EXPECT_EQ(set.TilesWide, model.TilesWide);
            EXPECT_EQ(set.TilesHigh, model.TilesHigh);
            EXPECT_TRUE(set.Tiles == model.Tiles);
            EXPECT_TRUE(set.Tilemap == model.Tilemap);
        }
    }
}

// Cutting an image whose height is whole blocks, then carrying on with a second image of the
// same width, scans the cells in the order one image of both, stacked, scans them: the tiles
// and the maps must come out the same.
TEST(ExtractTilesAfter, CarryingOnEqualsExtractingBothImagesStacked) {
    // Both images are 8 * 37 + 6 wide; the upper height 16 * 13 is whole blocks in both modes,
    // while the lower one ends in a partial block.
    const IndexedImage upper = MixedImage(8 * 37 + 6, 16 * 13, 21);
    const IndexedImage lower = MixedImage(8 * 37 + 6, 16 * 9 + 5, 22);
    IndexedImage both = upper;
    both.Height += lower.Height;
    both.Pixels.insert(both.Pixels.end(), lower.Pixels.begin(), lower.Pixels.end());
    for (const bool sprite8x16 : {false, true}) {
        for (const bool removeDuplicates : {false, true}) {
            for (const bool mirror : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "sprite8x16 " << sprite8x16 << ", removeDuplicates "
                             << removeDuplicates << ", mirror " << mirror);
                // The priority flag is on so that the carried-on map must also match the whole
                // map's flags.
                const TileSet whole =
                    ExtractTiles(both, removeDuplicates, mirror, sprite8x16, false, true);
                const TileSet first =
                    ExtractTiles(upper, removeDuplicates, mirror, sprite8x16, false, true);
                const TileSet second = ExtractTilesAfter(first.Tiles, lower, removeDuplicates,
                                                         mirror, sprite8x16, false, true);
                EXPECT_TRUE(second.Tiles == whole.Tiles);
                std::vector<TilemapEntry> maps = first.Tilemap;
                maps.insert(maps.end(), second.Tilemap.begin(), second.Tilemap.end());
                EXPECT_TRUE(maps == whole.Tilemap);
                EXPECT_EQ(second.TilesWide, whole.TilesWide);
                // The upper image's block rows and the lower image's must add up to the stacked
                // image's.
                EXPECT_EQ(first.TilesHigh + second.TilesHigh, whole.TilesHigh);
            }
        }
    }
}

} // namespace
} // namespace kestrow
