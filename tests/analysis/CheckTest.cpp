// The findings about an image converted as kestrow converts it, one small picture per finding,
// with every finding's exact text.
#include "analysis/Check.hpp"

#include "support/Colours.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Black;
using test::Blue;
using test::Red;
using test::White;

// Every pixel starts as entry 0; width * height is multiplied as int32 before the conversion to
// size_t.
IndexedImage Picture(std::int32_t width, std::int32_t height, std::vector<Color> palette) {
    return IndexedImage{width, height, std::move(palette),
                        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0)};
}

// Pixels are row-major, so (x, y) sits at y * Width + x; x and y must lie inside the image, as the
// index is not checked.
void Put(IndexedImage& image, std::int32_t x, std::int32_t y, std::uint8_t entry) {
    image.Pixels[static_cast<std::size_t>(y * image.Width + x)] = entry;
}

// Black entries, but for the given ones.
std::vector<Color> PaletteOf(std::size_t size, std::initializer_list<std::pair<int, Color>> set) {
    // Entries not named stay Black; each named entry must be below `size`. For example,
    // PaletteOf(32, {{1, Red}, {17, Blue}}) gives Red at 1, Blue at 17 and Black at the other 30.
    std::vector<Color> palette(size, Black);
    for (const auto& [entry, colour] : set) {
        palette[static_cast<std::size_t>(entry)] = colour;
    }
    return palette;
}

// 8x8 cells (8x16 blocks with -sprite8x16), entry 1 red and entry 17 blue: a pixel of entry
// 17 shows red without bit 11, one of entry 1 blue with it.
IndexedImage RedAndBlue(std::int32_t height, std::uint8_t fill) {
    // The 32 entries give both halves of colour memory; a height of 8 makes one cell, and 16 makes
    // one 8x16 block.
    IndexedImage image = Picture(8, height, PaletteOf(32, {{1, Red}, {17, Blue}}));
    // Every pixel takes `fill`, so 1 draws the whole picture from the lower half and 17 from the
    // upper.
    image.Pixels.assign(image.Pixels.size(), fill);
    return image;
}

// The findings as their lines would start after "IMAGE: ".
std::vector<std::string> Lines(const std::vector<Finding>& findings) {
    // Findings keep their order, since the expected lines are compared as an ordered vector; any
    // level other than Error prints as "warning: ".
    std::vector<std::string> lines;
    for (const Finding& finding : findings) {
        lines.push_back((finding.Level == Severity::Error ? "error: " : "warning: ") +
                        finding.Message);
    }
    return lines;
}

// Expected after the cell findings in every RedAndBlue case, whose palette always has 32 entries.
const std::string PaletteOf32 =
    "warning: the palette has 32 colours, so kestrow's palette file holds 32: loaded whole, "
    "colours 16-31 go to the sprite palette, entries 16-31 of colour memory. Keep the picture's "
    "palette to 16 colours, or load only the first 16 unless colours 16-31 are meant for the "
    "sprites.";
// Tail shared by the tile-count warnings, joined after "more than the 448 " in the 449-tile and
// tile-offset-256 cases.
const std::string UsualLayout =
    "that fit in video memory below the name table and the sprite table in the usual layout (512 "
    "tiles, less the 64 tiles' worth of memory the tables take from $3800 on)";

// One row of the table: a name for SCOPED_TRACE, the source with optional alpha and file indices,
// the options, whether extraction merges duplicates, and the expected lines in order.
struct CheckCase {
    std::string Name;
    AnnotatedImage Source;
    CheckOptions Options;
    // Tile-count cases pass false: their pictures are all entry 0, so merging would collapse, say,
    // 513 identical cells into one tile.
    bool RemoveDuplicates = true;
    std::vector<std::string> Expected;
};

// The image with each pixel's opacity, 255 but where `clear` says 0.
AnnotatedImage WithTransparent(IndexedImage image,
                               std::initializer_list<std::pair<int, int>> clear) {
    // Every pixel starts at 255; each (x, y) pair in `clear` sets that pixel to 0.
    std::vector<std::uint8_t> alpha(image.Pixels.size(), 255);
    for (const auto& [x, y] : clear) {
        alpha[static_cast<std::size_t>(y * image.Width + x)] = 0;
    }
    // The last member, the file's own palette indices, is left empty.
    return AnnotatedImage{std::move(image), std::move(alpha), {}};
}

// Together with the overload below, this lets `add` take either an IndexedImage or an
// AnnotatedImage through its auto parameter.
AnnotatedImage Annotated(IndexedImage image) {
    return AnnotatedImage{std::move(image), {}, {}};
}

AnnotatedImage Annotated(AnnotatedImage source) {
    return source;
}

std::vector<CheckCase> Cases() {
    std::vector<CheckCase> cases;
    // `image` is auto so that the right Annotated overload is chosen; the default removeDuplicates
    // keeps most calls short.
    const auto add = [&cases](std::string name, auto image, CheckOptions options,
                              std::vector<std::string> expected, bool removeDuplicates = true) {
        cases.push_back({std::move(name), Annotated(std::move(image)), options, removeDuplicates,
                         std::move(expected)});
    };
    // Default options: no -spritepalette, 8x8 cells, tile offset 0, the usual tile limit.
    CheckOptions plain;
    CheckOptions spritePalette;
    spritePalette.Extraction.SpritePalette = true;
    CheckOptions sprites;
    sprites.Extraction.Sprite8x16 = true;

    // Two cells: the left has white at (0, 0), the right is all black, so there are 2 distinct
    // tiles, 0 and 1. Offset 511 makes them 511-512, and offset -1 makes them -1 to 0.
    IndexedImage twoTiles = Picture(16, 8, {Black, White});
    Put(twoTiles, 0, 0, 1);
    add("a picture the console shows as drawn", twoTiles, plain, {});
    // Entries 16+n of a 16-colour palette are the program's to set.
    add("-spritepalette with a 16-colour palette", twoTiles, spritePalette, {});

    // With merging off, 513 all-black cells stay 513 tiles, one past the 512 that tilemap words
    // can name.
    add("513 tiles", Picture(8 * 513, 8, {Black}), plain,
        {"error: the picture needs 513 tiles, more than the 512 that video memory holds and that "
         "tilemap words can name (tile numbers 0-511): kestrow saves the tiles but refuses the "
         "tilemap: \"Tile index 512 + offset 0 = 512, which doesn't fit in the tilemap's 9-bit "
         "tile index field (0-511).\" Draw fewer distinct tiles, or split the picture."},
        false);
    CheckOptions offset511;
    offset511.Extraction.TileOffset = 511;
    add("a tile offset past 511", twoTiles, offset511,
        {"error: with -tileoffset 511 the tilemap's tile numbers run from 511 to 512, outside the "
         "0-511 that a tilemap word holds: kestrow refuses the tilemap: \"Tile index 1 + offset "
         "511 = 512, which doesn't fit in the tilemap's 9-bit tile index field (0-511).\" Give a "
         "-tileoffset from 0 to 510."});
    CheckOptions offsetBelow0;
    offsetBelow0.Extraction.TileOffset = -1;
    add("a tile offset below 0", twoTiles, offsetBelow0,
        {"error: with -tileoffset -1 the tilemap's tile numbers run from -1 to 0, outside the "
         "0-511 that a tilemap word holds: kestrow refuses the tilemap: \"Tile index 0 + offset "
         "-1 = -1, which doesn't fit in the tilemap's 9-bit tile index field (0-511).\" Give a "
         "-tileoffset from 0 to 510."});

    CheckOptions stm;
    stm.TilemapFormat = CompressionFormat::Stm;
    // 256 cells is one past the 255 that STM's width byte holds; the next case, at 255, must give
    // no finding.
    add("an STM map 256 cells wide", Picture(8 * 256, 8, {Black}), stm,
        {"error: the tilemap is 256 cells wide, but STM stores the width in one byte (at most "
         "255), so kestrow refuses to save it as STM. Save the tilemap as uncompressed, zx7 or "
         "aplib, or split the picture."});
    add("an STM map 255 cells wide", Picture(8 * 255, 8, {Black}), stm, {});

    // Entry 40 at (3, 2) in cell (0, 0) and at (9, 0) in cell (1, 0) gives "2 pixels in 2 cells";
    // 40 shows entry 8 (40 - 32), which is black. Only the first cell is described.
    IndexedImage entry40 = Picture(16, 8, PaletteOf(41, {{40, Red}}));
    Put(entry40, 3, 2, 40);
    Put(entry40, 9, 0, 40);
    add("palette entries past 31", entry40, plain,
        {"error: 2 pixels in 2 cells use palette entries of 32 or more, which no tile can show: a "
         "tile keeps 4 bits per pixel and colour memory has 32 entries. In cell (0, 0), pixel "
         "(3, 2) uses entry 40 and shows entry 8 (#000000 instead of #FF0000). Redraw with "
         "entries 0-15.",
         "warning: the palette has 41 colours, so kestrow's palette file holds 41, but colour "
         "memory has 32 entries, 0-15 for the background and 16-31 for the sprites: colours "
         "32-40 have no place there. Save the image with a palette of 16 colours (32 with the "
         "sprite colours), or load only the first 16 (or 32)."});

    // The background fill is entry 0, in the lower half; entry 1 at (0, 0) stays in that half, and
    // entry 17 at (1, 0) brings in the upper one.
    IndexedImage mixed = RedAndBlue(8, 0);
    Put(mixed, 0, 0, 1);
    Put(mixed, 1, 0, 17);
    add("a cell mixing the halves", mixed, plain,
        {"error: 1 cell mixes palette entries 0-15 with entries 16-31, but a cell draws from one "
         "16-colour half of colour memory, chosen by bit 11 of its tilemap word. In cell (0, 0), "
         "pixel (1, 0) uses entry 17 and shows entry 1 (#FF0000 instead of #0000FF) when bit 11 "
         "is clear, and pixel (0, 0) uses entry 1 and shows entry 17 (#0000FF instead of "
         "#FF0000) when it is set. Redraw each cell with entries from one half.",
         PaletteOf32});
    // Both halves set entry 1 and entry 17 alike: either half shows the cell as drawn.
    mixed.Palette[17] = Red;
    // Entries 0/16 are both black and 1/17 now both red, so only the 32-colour palette warning
    // remains.
    add("a cell mixing halves of the same colours", mixed, plain, {PaletteOf32});

    // The whole cell is entry 17 with no -spritepalette, so it shows entry 1, red instead of blue.
    add("entries 16-31 without -spritepalette", RedAndBlue(8, 17), plain,
        {"warning: 1 cell uses palette entries 16-31 without -spritepalette: without bit 11 a "
         "cell draws from entries 0-15, so entry 16+n shows entry n. In cell (0, 0), pixel (0, 0) "
         "uses entry 17 and shows entry 1 (#FF0000 instead of #0000FF). Give -spritepalette if "
         "the picture is drawn in entries 16-31, or redraw these cells with entries 0-15. "
         "(Sprites always draw from entries 16-31: sprite tiles show these entries right.)",
         PaletteOf32});
    // With -spritepalette the cell draws from 16-31 as drawn, leaving only the palette warning.
    add("entries 16-31 with -spritepalette", RedAndBlue(8, 17), spritePalette, {PaletteOf32});
    add("entries 0-15 with -spritepalette", RedAndBlue(8, 1), spritePalette,
        {"warning: 1 cell uses palette entries 0-15 with -spritepalette: bit 11 makes a cell draw "
         "from entries 16-31, so entry n shows entry 16+n, which the palette sets to another "
         "colour. In cell (0, 0), pixel (0, 0) uses entry 1 and shows entry 17 (#0000FF instead "
         "of #FF0000). Leave out -spritepalette, or redraw these cells with entries 16-31.",
         PaletteOf32});
    // The 8x16 block is in entry 1, but sprites always draw from the upper half.
    add("8x16 sprites in entries 0-15", RedAndBlue(16, 1), sprites,
        {"warning: 1 cell uses palette entries 0-15, but sprites draw from entries 16-31, so "
         "entry n shows entry 16+n, which the palette sets to another colour. In cell (0, 0), "
         "pixel (0, 0) uses entry 1 and shows entry 17 (#0000FF instead of #FF0000). Redraw the "
         "sprites with entries 16-31, or give entries 16-31 of the palette the sprite colours.",
         PaletteOf32});
    add("8x16 sprites in entries 16-31", RedAndBlue(16, 17), sprites, {PaletteOf32});

    // 449 distinct tiles against 448, which is 512 less the 64 taken by the tables; 448 tiles
    // gives no finding.
    add("449 tiles", Picture(8 * 449, 8, {Black}), plain,
        {"warning: the picture needs 449 tiles, more than the 448 " + UsualLayout +
         ": tile 448 would overwrite them. Draw fewer distinct tiles, or give --max-tiles N if "
         "your layout has room for N tiles."},
        false);
    add("448 tiles", Picture(8 * 448, 8, {Black}), plain, {}, false);
    CheckOptions offset256;
    offset256.Extraction.TileOffset = 256;
    // The 200 tiles take 256 to 455, so the 8 tiles 448-455 are past the limit.
    add("200 tiles from tile 256", Picture(8 * 200, 8, {Black}), offset256,
        {"warning: at -tileoffset 256 the 200 tiles take tile numbers 256-455, past the 448 " +
         UsualLayout +
         ": tiles 448-455 would overwrite them. Draw fewer distinct tiles, or give --max-tiles N "
         "if your layout has room for N tiles."},
        false);
    CheckOptions room100;
    room100.MaxTiles = 100;
    // MaxTiles = 100 replaces the usual 448, so the 101st tile, number 100, is the first too many.
    add("101 tiles with room for 100", Picture(8 * 101, 8, {Black}), room100,
        {"warning: the picture needs 101 tiles, more than the 100 of --max-tiles: tile 100 would "
         "overwrite what lies there. Draw fewer distinct tiles."},
        false);

    // 90x61 pads to 12x8 cells, 96x64, filling columns 90-95 and rows 61-63; entry 0 is {16, 32,
    // 48}, written #102030.
    add("a picture of 90x61", Picture(90, 61, {{16, 32, 48}}), plain,
        {"warning: 90x61 is padded to 96x64 with colour 0 (palette entry 0, #102030) in columns "
         "90-95 and rows 61-63. Make the picture a whole number of cells, 8 pixels wide and 8 "
         "high, to choose what fills the edge."});
    // With -sprite8x16, cells are 16 high, so 8x12 pads to 8x16 and names colour 0 as transparent
    // instead of its value.
    add("8x16 sprites of 8x12", Picture(8, 12, {Black}), sprites,
        {"warning: 8x12 is padded to 8x16 with colour 0 (transparent in sprites) in rows 12-15. "
         "Make the picture a whole number of cells, 8 pixels wide and 16 high, to choose what "
         "fills the edge."});
    add("a picture of 15x7", Picture(15, 7, {Black}), plain,
        {"warning: 15x7 is padded to 16x8 with colour 0 (palette entry 0, #000000) in column 15 "
         "and row 7. Make the picture a whole number of cells, 8 pixels wide and 8 high, to "
         "choose what fills the edge."});

    // Master System levels: 0x6F, 0x6D, 0x42, 0x41 and 0x60 round to 1 (85), 0x2C to 1 too,
    // 0x28, 0x20 and 0x13 to 0: all three are $05. Entry 5, unused, would be $05 as well.
    IndexedImage alike = Picture(40, 8,
                                 {Black,
                                  {0x6F, 0x41, 0x20},
                                  {0x6D, 0x60, 0x28},
                                  {0x42, 0x2C, 0x13},
                                  {0x6F, 0x41, 0x20},
                                  {0x6F, 0x41, 0x21}});
    // Row 3 takes entries 0-4 in five cells of 8 pixels; entry 5 is never drawn, so it goes
    // unreported, and entries 1 and 4, being the same colour, are listed together.
    for (std::int32_t x = 0; x < 40; ++x) {
        Put(alike, x, 3, static_cast<std::uint8_t>(x / 8));
    }
    add("source colours one Master System colour", alike, plain,
        {"warning: #6F4120 (entries 1, 4), #6D6028 (entry 2) and #422C13 (entry 3) all show as $05 "
         "on the Master System, whose channels have 4 levels (0, 85, 170, 255): the console can't "
         "tell them apart. Move them a level apart, or draw with one of them."});
    // Game Gear nibbles: 6, 4, 2 for both; on the Master System 0x4F and 0x2F round to 1, so the
    // second is $15 and the first $05.
    IndexedImage ggAlike = Picture(24, 8, {Black, {0x6F, 0x41, 0x20}, {0x60, 0x4F, 0x2F}});
    // Row 0 takes entries 0-2 in three cells, so both brown colours are used.
    for (std::int32_t x = 0; x < 24; ++x) {
        Put(ggAlike, x, 0, static_cast<std::uint8_t>(x / 8));
    }
    CheckOptions gameGear;
    gameGear.Target = Console::GameGear;
    add("source colours one Game Gear colour", ggAlike, gameGear,
        {"warning: #6F4120 (entry 1) and #604F2F (entry 2) both show as $0246 on the Game Gear, "
         "whose channels have 16 levels (steps of 17): the console can't tell them apart. Move "
         "them a level apart, or draw with one of them."});
    // On the Master System the two colours are $05 and $15, so they differ and there is no
    // finding.
    add("the same colours on the Master System", ggAlike, plain, {});

    // An indexed PNG: kestrow numbers its colours by first appearance, the artist sees the
    // file's own indices, so both are named.
    IndexedImage fromPng = Picture(15, 7, {Black, {0x6F, 0x41, 0x20}, {0x6D, 0x60, 0x28}});
    Put(fromPng, 1, 0, 1);
    Put(fromPng, 2, 0, 2);
    // The third member lists each entry's indices in the file: entry 0 is {3}, entry 1 is {9},
    // entry 2 is {5, 12}; the messages name them beside kestrow's entries.
    add("an indexed PNG's own palette indices", AnnotatedImage{fromPng, {}, {{3}, {9}, {5, 12}}},
        plain,
        {"warning: 15x7 is padded to 16x8 with colour 0 (palette entry 0, index 3 of the file's "
         "own palette, #000000) in column 15 and row 7. Make the picture a whole number of "
         "cells, 8 pixels wide and 8 high, to choose what fills the edge.",
         "warning: #6F4120 (entry 1, index 9 of the file's own palette) and #6D6028 (entry 2, "
         "indices 5 and 12 of the file's own palette) both show as $05 on the Master System, "
         "whose channels have 4 levels (0, 85, 170, 255): the console can't tell them apart. "
         "Move them a level apart, or draw with one of them."});

    // A sprite whose top-left pixel is opaque red: red becomes colour 0, which the console
    // shows as transparent, and the transparent black pixels entry 1, which it shows.
    IndexedImage redCorner = Picture(16, 8, {Red, Black});
    Put(redCorner, 3, 2, 1);
    // Only (3, 2) is transparent so far: entry 1 without opacity.
    AnnotatedImage redSprite = WithTransparent(redCorner, {{3, 2}});
    // The right cell becomes all transparent entry 1: 64 + 1 = 65 transparent non-0 pixels in 2
    // cells, and 64 - 1 = 63 opaque entry-0 pixels in the left cell.
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 8; x < 16; ++x) {
            Put(redSprite.Image, x, y, 1);
            redSprite.Alpha[static_cast<std::size_t>(y * 16 + x)] = 0;
        }
    }
    add("transparent pixels that are not colour 0", redSprite, plain,
        {"warning: 65 transparent pixels (alpha 0) in 2 cells are not colour 0, the one colour "
         "the console shows as transparent (in sprites): kestrow keeps no opacity, so the "
         "console shows them in their colour. In cell (0, 0), pixel (3, 2) is transparent and "
         "takes entry 1 (#000000). Run kestrow-prepare on the picture: it gives transparent "
         "pixels colour 0.",
         "warning: 63 opaque pixels in 1 cell are colour 0 (#FF0000), which the console shows "
         "as transparent in sprites, in a picture with transparent pixels: in a sprite they "
         "vanish. In cell (0, 0), pixel (0, 0) is opaque and colour 0. Run kestrow-prepare on "
         "the picture: it keeps colour 0 for the transparent pixels."});
    // Transparent and opaque black are one colour to kestrow: the opaque one is colour 0 too.
    IndexedImage outline = Picture(8, 8, {Black, White});
    Put(outline, 4, 4, 1);
    AnnotatedImage outlined = WithTransparent(outline, {});
    // All pixels become transparent except white at (4, 4) and black at (1 * 8 + 2), that is (2,
    // 1), which is opaque entry 0 and is the only finding.
    std::fill(outlined.Alpha.begin(), outlined.Alpha.end(), 0);
    outlined.Alpha[4 * 8 + 4] = 255;
    outlined.Alpha[1 * 8 + 2] = 255;
    add("an opaque pixel of the transparent colour", outlined, plain,
        {"warning: 1 opaque pixel in 1 cell is colour 0 (#000000), which the console shows as "
         "transparent in sprites, in a picture with transparent pixels: in a sprite it "
         "vanishes. In cell (0, 0), pixel (2, 1) is opaque and colour 0. Run kestrow-prepare on "
         "the picture: it keeps colour 0 for the transparent pixels."});
    // With (2, 1) transparent again, the only opaque pixel is white, so no finding.
    outlined.Alpha[1 * 8 + 2] = 0;
    add("a sprite transparent in colour 0 only", outlined, plain, {});

    // Copies the 8x16 sprite mode and adds an odd offset; one 8x16 block takes tiles 3 and 4.
    CheckOptions oddOffset = sprites;
    oddOffset.Extraction.TileOffset = 3;
    add("8x16 pairs from an odd tile", Picture(8, 16, {Black}), oddOffset,
        {"warning: with -sprite8x16 and the odd -tileoffset 3, every 8x16 pair starts at an odd "
         "tile number, but in 8x16 sprite mode the hardware clears bit 0 of a sprite's tile "
         "number: a sprite of tile N shows tile N-1 above tile N, the lower half of the pair "
         "before it over its own upper half. Load the tiles at an even tile number."});
    CheckOptions across256 = sprites;
    across256.Extraction.TileOffset = 254;
    // 8x32 is two 8x16 blocks, 4 tiles; the white pixel at (0, 16) keeps the second block
    // distinct, and offset 254 puts the tiles at 254-257.
    IndexedImage twoBlocks = Picture(8, 32, {Black, White});
    Put(twoBlocks, 0, 16, 1);
    add("8x16 sprite tiles across tile 256", twoBlocks, across256,
        {"warning: with -sprite8x16 the 4 tiles take tile numbers 254-257, across tile 256, but "
         "a sprite names its tile with 8 bits: all sprites draw from tiles 0-255, or all from "
         "tiles 256-511, as one register chooses. Keep the sprite tiles within one of those "
         "halves."});
    return cases;
}

TEST(CheckConversion, FindsWhatTheConsoleShowsWrong) {
    // Duplicate merging comes from the case and overrides the extraction options; tiles are
    // extracted from the image alone, while CheckConversion also gets the alpha and file indices,
    // and every line must match in order.
    for (const CheckCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        ExtractionOptions extraction = c.Options.Extraction;
        extraction.RemoveDuplicates = c.RemoveDuplicates;
        const TileSet tileSet = ExtractTiles(c.Source.Image, extraction);
        EXPECT_EQ(Lines(CheckConversion(c.Source, tileSet, c.Options)), c.Expected);
    }
}

} // namespace
} // namespace kestrow
