// Runs the kestrow binary with whole command lines and checks its streams, exit status and files.

#include "support/TestFiles.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <cstdlib>
#include <sys/wait.h>
#endif

namespace kestrow {
namespace {

// This is the exact help text, compared byte for byte. It is the whole standard output of every
// help run, and it follows "No source image given." on standard error, so any change to the
// program's help must be made here too. The manual page test reads option names only from the
// first 33 columns of lines that start with two spaces and a dash. Descriptions must therefore
// stay in their column.
const std::string Usage = R"(Usage: kestrow <source-image> [options]

  -savetiles <path> [format]     Save extracted tiles to <path>.
                                  format: uncompressed (default), zx7,
                                  psgaiden, stc0, stc4, aplib, 1bpp, 2bpp
  -savetilemap <path> [format]   Save the tilemap to <path>.
                                  format: uncompressed (default), zx7, stm, aplib
  -savepalette <path> [format]   Save the palette to <path>.
                                  format: sms (default), gg
  -palettetext <format>          Print the palette as text (sms, gg, or
                                  cl123) instead of/as well as saving it.
  -removedupes / -noremovedupes  Remove duplicate tiles (default: on)
  -mirror / -nomirror            Also detect mirrored duplicates (default: on)
  -sprite8x16                    Extract 8x16 sprite pairs instead of 8x8 tiles;
                                  tiles stored as even/odd pairs, TilesHigh counts
                                  16-pixel rows
  -spritepalette                 Set bit 11 in every tilemap word (use sprite
                                  palette). Affects -savetilemap output.
  -infrontofsprites              Set bit 12 in every tilemap word (high priority,
                                  tile drawn in front of sprites).
  -emit16colours                 Pad the palette to 16 entries with black if
                                  the image uses fewer (affects -savepalette
                                  and -palettetext both)
  -tileoffset <N>                Add N to every tilemap entry's tile index
                                  before saving (for tiles not loaded at VRAM
                                  tile 0). Affects -savetilemap only.
  -h, -help, --help              Show this help and exit

Indexed (1/4/8bpp) BMP is recommended so the palette order is preserved
exactly. PCX is not supported. Formats are case-insensitive.
)";

// This is printed on standard output, after the load and tile report, when a run loads an image
// but asks for no save and no text. Such a run still exits with status 0.
const std::string NothingToSave =
    "Nothing to save -- pass -savetiles/-savetilemap/-savepalette/-palettetext. Try -help.\n";

// This is only the start of the tile offset error. Each case appends the rejected word and the
// closing quote, period and newline: for "12abc" the full line is this text followed by
// "12abc'.\n".
const std::string BadOffset = "-tileoffset needs an integer, got '";

// One whole run: the arguments, then the exact standard output, standard error and exit status it
// must produce.
struct CommandLineCase {
    std::vector<std::string> Args;
    std::string Out;
    std::string Err;
    int Status;
};

// Runs the program in `dir` and checks all three results with separate non-fatal expectations. A
// single failing case therefore reports every difference, and the calling loop goes on to the next
// case.
void ExpectRun(const CommandLineCase& c, const std::filesystem::path& dir) {
    std::string shown;
    for (const std::string& arg : c.Args) {
        // Each argument is put in brackets so that empty arguments and arguments with spaces stay
        // visible in the trace. For example, {"a.bmp", ""} shows as "kestrow [a.bmp] []".
        shown += " [" + arg + "]";
    }
    SCOPED_TRACE("kestrow" + shown);
    const test::ProcessResult result = test::RunKestrow(c.Args, dir);
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(result.Err, c.Err);
    EXPECT_EQ(result.ExitStatus, c.Status);
}

// None of these command lines gets as far as loading an image.
TEST(RunCli, ParsesTheCommandLineBeforeTouchingAnyFile) {
    // One scratch directory serves every case because none of them may create anything in it. The
    // emptiness check after the loop depends on that.
    test::ScratchDir dir;
    // The cases pin down the parse order. Help only sets a flag and parsing goes on, so a later
    // error still exits with status 1 and prints the error without the usage. Only the first error
    // is printed. A word after a save path is taken as its format even when it looks like a file
    // name.
    const CommandLineCase cases[] = {
        {{}, "", "No source image given.\n" + Usage, 1},
        {{""}, "", "No source image given.\n" + Usage, 1},
        {{"-help"}, Usage, "", 0},
        {{"-h"}, Usage, "", 0},
        {{"--help"}, Usage, "", 0},
        // Help does not stop parsing, and it wins over everything but an error.
        {{"in.bmp", "-help", "-savetiles", "t.bin"}, Usage, "", 0},
        {{"-help", "-bogus"}, "", "Unknown option '-bogus'. Try -help.\n", 1},
        {{"-help", "a.bmp", "b.bmp"},
         "",
         "Only one source image may be given (already have 'a.bmp', also got 'b.bmp').\n",
         1},
        {{"a.bmp", ""},
         "",
         "Only one source image may be given (already have 'a.bmp', also got '').\n",
         1},
        {{"-"}, "", "Unknown option '-'. Try -help.\n", 1},
        // A known option misspelt, or given the double dash of the companions, is unknown.
        {{"in.bmp", "-SAVETILES", "t.bin"},
         "",
         "Unknown option '-SAVETILES'. Try -help.\n",
         1},
        {{"in.bmp", "--savetiles", "t.bin"},
         "",
         "Unknown option '--savetiles'. Try -help.\n",
         1},
        {{"in.bmp", "-tileofset", "8"},
         "",
         "Unknown option '-tileofset'. Try -help.\n",
         1},
        // The argument after a save option's path is its format word unless it starts with "-".
        {{"-savetiles", "t.bin", "in.bmp"}, "", "Unknown tile compression format 'in.bmp'.\n", 1},
        {{"-help", "-savetiles", "t.bin", ""}, "", "Unknown tile compression format ''.\n", 1},
        {{"-help", "-savetiles", "-mirror", "zx"},
         "",
         "Unknown tile compression format 'zx'.\n",
         1},
        {{"-help", "-savetiles", "t.bin", " zx7"},
         "",
         "Unknown tile compression format ' zx7'.\n",
         1},
        {{"-help", "-savetilemap", "m.bin", "zx7 "},
         "",
         "Unknown tilemap compression format 'zx7 '.\n",
         1},
        {{"-help", "-savepalette", "p.bin", "CL123"},
         "",
         "Unknown or unsupported palette save format 'CL123' (use sms or gg -- cl123 has no "
         "binary form, see -palettetext).\n",
         1},
        {{"-help", "-savepalette", "p.bin", "smsx"},
         "",
         "Unknown or unsupported palette save format 'smsx' (use sms or gg -- cl123 has no "
         "binary form, see -palettetext).\n",
         1},
        {{"-help", "-palettetext", "-bogus"}, "", "Unknown palette text format '-bogus'.\n", 1},
        // Every word of every format, in any letter case.
        // clang-format off
        {{"-help", "-savetiles", "t", "ZX7", "-savetiles", "t", "Zx7", "-savetiles", "t", "APLIB",
          "-savetiles", "t", "RAW", "-savetiles", "t", "Bin", "-savetiles", "t", "UNCOMPRESSED",
          "-savetiles", "t", "stc0", "-savetiles", "t", "STC4", "-savetiles", "t", "PSGaiden",
          "-savetiles", "t", "1bpp", "-savetiles", "t", "2BPP", "-savetilemap", "m", "Stm",
          "-savepalette", "p", "GG", "-savepalette", "p", "Sms", "-palettetext", "CL123",
          "-palettetext", "gG"}, Usage, "", 0},
        // clang-format on
        {{"-help", "-removedupes", "-noremovedupes", "-mirror", "-nomirror", "-emit16colours",
          "-sprite8x16", "-spritepalette", "-infrontofsprites"},
         Usage,
         "",
         0},
        // Missing values.
        {{"in.bmp", "-savetiles"}, "", "-savetiles needs a value.\n", 1},
        {{"in.bmp", "-savetilemap"}, "", "-savetilemap needs a value.\n", 1},
        {{"in.bmp", "-savepalette"}, "", "-savepalette needs a value.\n", 1},
        {{"in.bmp", "-palettetext"}, "", "-palettetext needs a value.\n", 1},
        {{"in.bmp", "-tileoffset"}, "", "-tileoffset needs a value.\n", 1},
        // Tile offsets: a whole base-10 32-bit integer after optional leading white space.
        {{"-help", "-tileoffset", "-3"}, Usage, "", 0},
        {{"-help", "-tileoffset", " 7"}, Usage, "", 0},
        {{"-help", "-tileoffset", "+2147483647", "-tileoffset", "-2147483648"}, Usage, "", 0},
        {{"-help", "-tileoffset", "12abc"}, "", BadOffset + "12abc'.\n", 1},
        {{"-help", "-tileoffset", "0x10"}, "", BadOffset + "0x10'.\n", 1},
        {{"-help", "-tileoffset", ""}, "", BadOffset + "'.\n", 1},
        {{"-help", "-tileoffset", "7 "}, "", BadOffset + "7 '.\n", 1},
        {{"-help", "-tileoffset", "-"}, "", BadOffset + "-'.\n", 1},
        {{"-help", "-tileoffset", "2147483648"}, "", BadOffset + "2147483648'.\n", 1},
        {{"-help", "-tileoffset", "-2147483649"}, "", BadOffset + "-2147483649'.\n", 1},
        {{"-help", "-tileoffset", "99999999999999999999"},
         "",
         BadOffset + "99999999999999999999'.\n",
         1},
        // The first error ends parsing.
        {{"-bogus", "a.bmp", "b.bmp"}, "", "Unknown option '-bogus'. Try -help.\n", 1},
    };
    for (const CommandLineCase& c : cases) {
        ExpectRun(c, dir.Path());
    }
    // No case created a file, not even those that named t.bin, m.bin or p.bin as save paths. So
    // both errors and help end the run before any load or save.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Palette indices 0, 1 and 2 are black, white and red. The run cases rely on this order in their
// palette bytes and text, for example white as $3F and red as $03 in the sms form, and cl333 and
// cl300 in cl123.
const std::vector<Color> ThreeColours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};

// An image of whole 8x8 cells, each filled with one palette index, on the three-colour palette.
test::Bytes BuildCellsBmp(std::int32_t cellsWide, std::int32_t cellsHigh,
                          const std::vector<std::uint8_t>& cellIndices) {
    // Builds the pixels in row-major order, one palette index per pixel, then encodes the image as
    // a BMP through the test helper.
    IndexedImage image;
    image.Width = 8 * cellsWide;
    image.Height = 8 * cellsHigh;
    image.Palette = ThreeColours;
    for (std::int32_t y = 0; y < image.Height; ++y) {
        for (std::int32_t x = 0; x < image.Width; ++x) {
            // The cell of pixel (x, y) is row y/8, column x/8. In a 2x1 grid, pixel (9, 3) falls
            // in cell 0*2 + 1 = 1. cellIndices must therefore hold at least cellsWide * cellsHigh
            // entries, since the index is not checked.
            image.Pixels.push_back(
                cellIndices[static_cast<std::size_t>((y / 8) * cellsWide + x / 8)]);
        }
    }
    return test::BuildBmpOf(image);
}

// Two cells that are left-right mirror images of each other.
test::Bytes BuildMirroredPairBmp() {
    IndexedImage image;
    image.Width = 16;
    image.Height = 8;
    image.Palette = ThreeColours;
    image.Pixels.assign(16 * 8, 0);
    // Pixel 0 is the top-left corner of the left cell and pixel 15 is the top-right corner of the
    // right cell, both set to index 1. Flipping one cell left to right gives the other, so the
    // cells count as one tile only when mirrored duplicates are detected.
    image.Pixels[0] = 1;
    image.Pixels[15] = 1;
    return test::BuildBmpOf(image);
}

// A run, plus the files it must leave in its scratch directory. Files that are not listed are not
// checked.
struct RunCase {
    CommandLineCase Run;
    // Files expected afterwards; no bytes means the file must not exist.
    std::vector<std::pair<std::string, std::optional<test::Bytes>>> Files;
};

// Seventeen distinct colours, one more than the loader is asked to accept.
std::vector<Color> BuildSeventeenColours() {
    // Only the red channel varies, taking the values 0, 10, ..., 160. All seventeen colours are
    // therefore distinct and fit in a byte.
    std::vector<Color> colours;
    for (std::uint8_t k = 0; k < 17; ++k) {
        colours.push_back({static_cast<std::uint8_t>(10 * k), 0, 0});
    }
    return colours;
}

// These runs need the loader, the tile extraction and the uncompressed savers.
TEST(RunCli, RunsEveryRequestedStepInOrder) {
    // Report lines shared by several cases. The tile and cell counts use the singular for one and
    // the plural otherwise.
    const std::string loadedOne = "Loaded 'one.bmp': 8x8, 3 colours.\n";
    const std::string loadedTwo = "Loaded 'two.bmp': 16x8, 3 colours.\n";
    const std::string oneTile = "1 unique tile from 1 cell (1x1 grid).\n";
    const std::string twoTiles = "2 unique tiles from 2 cells (2x1 grid).\n";
    // Planar records: a cell of index 0 is all zero; a cell of index 1 sets bitplane 0 only.
    const test::Bytes blankTile(32, 0x00);
    // Each of the eight rows is four bytes, one per plane with plane 0 first. Index 1 thus gives
    // 0xFF followed by three zero bytes, for 32 bytes per tile, the same size as blankTile.
    const test::Bytes colour1Tile = test::Repeat({0xFF, 0x00, 0x00, 0x00}, 8);
    const std::vector<Color> seventeenColours = BuildSeventeenColours();
    // With -emit16colours, the three real colours are followed by thirteen black entries to make
    // sixteen. This builds that tail of the cl123 line.
    std::string thirteenBlack;
    for (int k = 0; k < 13; ++k) {
        thirteenBlack += ",cl000";
    }
    // The tilemap bytes are little-endian 16-bit words: tiles 0 and 1 give 00 00 01 00. With
    // offset 7 (the last -tileoffset wins) they become 07 00 08 00. Bits 11 and 12 from
    // -spritepalette and -infrontofsprites make each high byte 0x18. The gg palette takes two
    // bytes per colour, and the sms palette takes one.
    const RunCase cases[] = {
        {{{"one.bmp"}, loadedOne + oneTile + NothingToSave, "", 0}, {}},
        {{{"same.bmp"},
          "Loaded 'same.bmp': 16x8, 3 colours.\n1 unique tile from 2 cells (2x1 grid).\n" +
              NothingToSave,
          "",
          0},
         {}},
        {{{"same.bmp", "-noremovedupes", "-removedupes", "-noremovedupes"},
          "Loaded 'same.bmp': 16x8, 3 colours.\n" + twoTiles + NothingToSave,
          "",
          0},
         {}},
        {{{"mirrored.bmp"},
          "Loaded 'mirrored.bmp': 16x8, 3 colours.\n1 unique tile from 2 cells (2x1 grid).\n" +
              NothingToSave,
          "",
          0},
         {}},
        {{{"mirrored.bmp", "-mirror", "-nomirror"},
          "Loaded 'mirrored.bmp': 16x8, 3 colours.\n" + twoTiles + NothingToSave,
          "",
          0},
         {}},
        {{{"tall.bmp", "-sprite8x16"},
          "Loaded 'tall.bmp': 8x16, 3 colours.\n2 unique tiles from 1 cell (1x1 grid).\n" +
              NothingToSave,
          "",
          0},
         {}},
        {{{"two.bmp", "-savetiles", "t.bin", "-savetilemap", "m.bin", "-savepalette", "p.bin", "gg",
           "-palettetext", "sms"},
          loadedTwo + twoTiles + "Saved tiles (Uncompressed) to 't.bin'.\n" +
              "Saved tilemap (Uncompressed) to 'm.bin'.\n" + "Saved 3 colours to 'p.bin'.\n" +
              "$00,$3F,$03\n",
          "",
          0},
         {{"t.bin", test::Concat({blankTile, colour1Tile})},
          {"m.bin", test::Bytes{0x00, 0x00, 0x01, 0x00}},
          {"p.bin", test::Bytes{0x00, 0x00, 0xFF, 0x0F, 0x0F, 0x00}}}},
        // The format word may come before the source; a later save option replaces an earlier one.
        {{{"-savetiles", "t.bin", "RAW", "one.bmp", "-savetiles", "u.bin"},
          loadedOne + oneTile + "Saved tiles (Uncompressed) to 'u.bin'.\n",
          "",
          0},
         {{"t.bin", std::nullopt}, {"u.bin", blankTile}}},
        {{{"one.bmp", "-savetiles", "-mirror"},
          loadedOne + oneTile + "Saved tiles (Uncompressed) to '-mirror'.\n",
          "",
          0},
         {{"-mirror", blankTile}}},
        // A repeated save option keeps the earlier format when it names none.
        {{{"one.bmp", "-savetiles", "a.bin", "Stm", "-savetiles", "b.bin"},
          loadedOne + oneTile,
          "Couldn't save tiles: STM doesn't support tile data.\n",
          1},
         {{"a.bin", std::nullopt}, {"b.bin", std::nullopt}}},
        {{{"one.bmp", "-savetilemap", "m.bin", "PsGaiden", "-savepalette", "p.bin"},
          loadedOne + oneTile + "Saved 3 colours to 'p.bin'.\n",
          "Couldn't save tilemap: PSGaiden doesn't support tilemap data.\n",
          1},
         {{"m.bin", std::nullopt}, {"p.bin", test::Bytes{0x00, 0x3F, 0x03}}}},
        // A failed save is reported and the later steps still run.
        {{{"two.bmp", "-savetiles", "missing/t.bin", "-savetilemap", "m.bin", "-savepalette",
           "p.bin", "-palettetext", "gg"},
          loadedTwo + twoTiles + "Saved tilemap (Uncompressed) to 'm.bin'.\n" +
              "Saved 3 colours to 'p.bin'.\n" + "$00,$00,$FF,$0F,$0F,$00\n",
          "Couldn't save tiles: Couldn't open file for writing: missing/t.bin\n",
          1},
         {{"m.bin", test::Bytes{0x00, 0x00, 0x01, 0x00}},
          {"p.bin", test::Bytes{0x00, 0x3F, 0x03}}}},
        // An empty path is a path that can't be opened, and the later saves still run.
        {{{"two.bmp", "-savetiles", "", "-savetilemap", "m.bin"},
          loadedTwo + twoTiles + "Saved tilemap (Uncompressed) to 'm.bin'.\n",
          "Couldn't save tiles: Couldn't open file for writing: \n",
          1},
         {{"m.bin", test::Bytes{0x00, 0x00, 0x01, 0x00}}}},
        {{{"one.bmp", "-savepalette", KESTROW_FULL_DEVICE, "-palettetext", "sms"},
          loadedOne + oneTile + "$00,$3F,$03\n",
          "Couldn't save palette: Couldn't write file: " KESTROW_FULL_DEVICE "\n",
          1},
         {}},
        {{{"one.bmp", "-emit16colours", "-savepalette", "p.bin", "-palettetext", "cl123"},
          loadedOne + oneTile + "Saved 16 colours to 'p.bin'.\n" + "cl000,cl333,cl300" +
              thirteenBlack + "\n",
          "",
          0},
         {{"p.bin", test::Concat({{0x00, 0x3F, 0x03}, test::Bytes(13, 0x00)})}}},
        // Tile offsets, the tilemap attribute flags and the last-wins rule for both.
        {{{"two.bmp", "-tileoffset", "-3", "-tileoffset", " 7", "-savetilemap", "m.bin"},
          loadedTwo + twoTiles + "Saved tilemap (Uncompressed) to 'm.bin'.\n",
          "",
          0},
         {{"m.bin", test::Bytes{0x07, 0x00, 0x08, 0x00}}}},
        {{{"two.bmp", "-tileoffset", "-1", "-savetilemap", "m.bin"},
          loadedTwo + twoTiles,
          "Couldn't save tilemap: Tile index 0 + offset -1 = -1, which doesn't fit in the "
          "tilemap's 9-bit tile index field (0-511).\n",
          1},
         {{"m.bin", std::nullopt}}},
        {{{"two.bmp", "-spritepalette", "-infrontofsprites", "-savetilemap", "m.bin"},
          loadedTwo + twoTiles + "Saved tilemap (Uncompressed) to 'm.bin'.\n",
          "",
          0},
         {{"m.bin", test::Bytes{0x00, 0x18, 0x01, 0x18}}}},
        // A map of 513 tiles would name tile 512 as tile 0: the tilemap is refused even without
        // an offset, and the tiles and the palette are still saved.
        {{{"wide.bmp", "-noremovedupes", "-savetiles", "t.bin", "-savetilemap", "m.bin", "zx7",
           "-savepalette", "p.bin"},
          "Loaded 'wide.bmp': 216x152, 3 colours.\n513 unique tiles from 513 cells (27x19 "
          "grid).\nSaved tiles (Uncompressed) to 't.bin'.\nSaved 3 colours to 'p.bin'.\n",
          "Couldn't save tilemap: Tile index 512 + offset 0 = 512, which doesn't fit in the "
          "tilemap's 9-bit tile index field (0-511).\n",
          1},
         {{"t.bin", test::Bytes(513 * 32, 0x00)},
          {"m.bin", std::nullopt},
          {"p.bin", test::Bytes{0x00, 0x3F, 0x03}}}},
        // Nothing is saved after a failed load.
        {{{"missing.bmp", "-savepalette", "p.bin", "-palettetext", "sms"},
          "",
          "Couldn't load 'missing.bmp': Couldn't open file: missing.bmp\n",
          1},
         {{"p.bin", std::nullopt}}},
        {{{"many.bmp", "-savepalette", "p.bin"},
          "",
          "Couldn't load 'many.bmp': Image uses more than 16 colours -- reduce it to an indexed "
          "palette first (this is also why indexed BMP is the recommended input format).\n",
          1},
         {{"p.bin", std::nullopt}}},
        {{{"one.bmp", "-savepalette", "p.bin", "-help"}, Usage, "", 0}, {{"p.bin", std::nullopt}}},
    };
    for (const RunCase& c : cases) {
        // Each case runs in its own fresh directory with every input rewritten. A file that one
        // case saves or refuses therefore cannot leak into the next case's checks.
        test::ScratchDir dir;
        test::WriteFileBytes(dir.File("one.bmp"), BuildCellsBmp(1, 1, {0}));
        test::WriteFileBytes(dir.File("two.bmp"), BuildCellsBmp(2, 1, {0, 1}));
        test::WriteFileBytes(dir.File("same.bmp"), BuildCellsBmp(2, 1, {0, 0}));
        test::WriteFileBytes(dir.File("tall.bmp"), BuildCellsBmp(1, 2, {0, 1}));
        test::WriteFileBytes(dir.File("mirrored.bmp"), BuildMirroredPairBmp());
        // 27 by 19 cells is 513 cells, all of index 0. With -noremovedupes each cell is its own
        // tile, so the last one is tile 512, one more than a 9-bit field can number (0-511).
        test::WriteFileBytes(dir.File("wide.bmp"),
                             BuildCellsBmp(27, 19, std::vector<std::uint8_t>(513, 0)));
        // This image holds all seventeen colours, and its load must fail with the too-many-colours
        // error. That case then checks that no palette file follows.
        test::WriteFileBytes(dir.File("many.bmp"), test::BuildRgbBmp(17, 1, seventeenColours));
        ExpectRun(c.Run, dir.Path());
        // A file listed without bytes must be absent. A file listed with bytes must exist and
        // match exactly.
        for (const auto& [name, bytes] : c.Files) {
            SCOPED_TRACE(name);
            EXPECT_EQ(std::filesystem::exists(dir.File(name)), bytes.has_value());
            if (bytes) {
                EXPECT_EQ(test::ReadFileBytes(dir.File(name)), *bytes);
            }
        }
    }
}

// File names in any script and with spaces reach the files and the messages as they were given,
// as UTF-8 (Windows hands a program its arguments in UTF-16).
TEST(RunCli, TakesFileNamesInAnyScript) {
    // Copies the UTF-8 code units unchanged into the narrow string that the runner takes as an
    // argument.
    const auto text = [](std::u8string_view utf8) { return std::string(utf8.begin(), utf8.end()); };
    const std::u8string image = u8"h\u00e9ros \u03a9\u03bc.bmp";
    const std::u8string tiles = u8"\u6771\u4eac tiles.bin";
    test::ScratchDir dir;
    // A 1x1 image with a single black palette entry and pixel index 0.
    const test::Bytes bmp = test::BuildBmpOf(IndexedImage{1, 1, {{0, 0, 0}}, {0}});
    // The file is written through a path built from the u8 string, so std::filesystem handles the
    // encoding of the non-ASCII name.
    std::ofstream(dir.Path() / image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    const test::ProcessResult result =
        test::RunKestrow({text(image), "-savetiles", text(tiles)}, dir.Path());
    EXPECT_EQ(result.Out, "Loaded '" + text(image) +
                              "': 1x1, 1 colours.\n1 unique tile from 1 cell (1x1 grid).\n"
                              "Saved tiles (Uncompressed) to '" +
                              text(tiles) + "'.\n");
    EXPECT_EQ(result.Err, "");
    // One uncompressed 8x8 tile is 32 bytes. Finding that size under the non-ASCII name shows the
    // save reached the file named on the command line.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / tiles), 32u);
}

// A save over the source image would destroy it: that save fails, naming the image however it
// is reached, and the other saves are made.
TEST(RunCli, RefusesToSaveOverTheSourceImage) {
    test::ScratchDir dir;
    const test::Bytes image = BuildCellsBmp(2, 1, {0, 1});
    test::WriteFileBytes(dir.File("title.bmp"), image);
    // A second name for title.bmp. The last case expects the program to treat link.bmp and
    // title.bmp as one file.
    test::LinkToFile("title.bmp", dir.File("link.bmp"));
    const std::string loaded = "Loaded 'title.bmp': 16x8, 3 colours.\n"
                               "2 unique tiles from 2 cells (2x1 grid).\n";
    // The source is named three ways: by the very same word, by another path to it (./title.bmp),
    // and as the link's target while the link itself is the source. Only an exact match of the
    // words gives the short message; the other two name both paths.
    const CommandLineCase cases[] = {
        {{"title.bmp", "-savetiles", "title.bmp", "-savetilemap", "m.bin"},
         loaded + "Saved tilemap (Uncompressed) to 'm.bin'.\n",
         "Couldn't save tiles: 'title.bmp' is the source image.\n",
         1},
        {{"title.bmp", "-savetilemap", "./title.bmp", "-savepalette", "p.bin"},
         loaded + "Saved 3 colours to 'p.bin'.\n",
         "Couldn't save tilemap: './title.bmp' is the same file as the source image "
         "'title.bmp'.\n",
         1},
        {{"link.bmp", "-savetiles", "t.bin", "-savepalette", "title.bmp", "gg"},
         "Loaded 'link.bmp': 16x8, 3 colours.\n2 unique tiles from 2 cells (2x1 grid).\n"
         "Saved tiles (Uncompressed) to 't.bin'.\n",
         "Couldn't save palette: 'title.bmp' is the same file as the source image 'link.bmp'.\n",
         1},
    };
    for (const CommandLineCase& c : cases) {
        ExpectRun(c, dir.Path());
        // After every case the image bytes must be unchanged. This shows that the refused save
        // left the source intact while the other saves went ahead.
        EXPECT_EQ(test::ReadFileBytes(dir.File("title.bmp")), image);
    }
}

// An image can come from a pipe as from a file.
TEST(RunCli, ReadsTheImageFromAPipe) {
#ifdef _WIN32
    GTEST_SKIP() << "the test pipes with a POSIX shell";
#else
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("two.bmp"), BuildCellsBmp(2, 1, {0, 1}));
    // The shell enters the quoted scratch directory and pipes the image through cat into the
    // program, which reads /dev/stdin. Both output streams are redirected to files so they can be
    // compared exactly.
    const std::string command = "cd " + test::QuoteForShell(dir.Path().string()) +
                                " && cat two.bmp | " KESTROW_BINARY
                                " /dev/stdin -savetilemap m.bin >out.txt 2>err.txt";
    // std::system returns a wait status, so WEXITSTATUS extracts the program's own exit code.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_EQ(test::ReadFileText(dir.File("out.txt")),
              "Loaded '/dev/stdin': 16x8, 3 colours.\n2 unique tiles from 2 cells (2x1 grid).\n"
              "Saved tilemap (Uncompressed) to 'm.bin'.\n");
    EXPECT_EQ(test::ReadFileText(dir.File("err.txt")), "");
    // These are the same tilemap bytes as for two.bmp read from a file, so reading from the pipe
    // lost nothing.
    EXPECT_EQ(test::ReadFileBytes(dir.File("m.bin")), (test::Bytes{0x00, 0x00, 0x01, 0x00}));
#endif
}

// Text meant for a redirected file that cannot be written must fail the run, not vanish.
TEST(RunCli, FailsWhenStandardOutputCannotBeWritten) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("in.bmp"),
                         test::BuildBmpOf(IndexedImage{1, 1, {{0, 0, 0}}, {0}}));
    // Checks both a normal run that prints palette text and a help run, since each sends its text
    // to standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"in.bmp", "-palettetext", "sms"}, {"-help"}}) {
        // The program must notice that writing its text failed and report it on standard error
        // with status 1, rather than exiting 0 with the text lost.
        const test::ProcessResult result =
            test::RunProgramWithUnwritableOutput(KESTROW_BINARY, args, dir.Path());
        // args[0] tells the two runs apart in a failure message.
        EXPECT_EQ(result.ExitStatus, 1) << args[0];
        EXPECT_EQ(result.Err, "Couldn't write to standard output.\n") << args[0];
    }
}

// A save that a file-size limit cuts short is reported and leaves the earlier file untouched, so a
// build that runs later does not take a partial file for an up-to-date one.
TEST(RunCli, KeepsTheEarlierFileWhenASaveIsCutShort) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit to cut a save short (base/FilesTest refuses "
                    "a save while the file is open)";
#else
    test::ScratchDir dir;
    // 216 by 152 pixels is 27 by 19 cells: 513 one-colour tiles, which -noremovedupes keeps apart.
    test::WriteFileBytes(dir.File("in.bmp"),
                         test::BuildBmpOf(IndexedImage{
                             216, 152, {{0, 0, 0}}, std::vector<std::uint8_t>(216 * 152, 0)}));
    // An earlier file with known bytes, so the final check can tell whether the cut-short save
    // replaced it.
    test::WriteFileBytes(dir.File("t.bin"), {1, 2, 3});
    // Four blocks of 512 bytes; the 513 tiles take 16416.
    const std::string command = "cd " + test::QuoteForShell(dir.Path().string()) +
                                " && trap '' XFSZ && ulimit -f 4 && " KESTROW_BINARY
                                " in.bmp -noremovedupes -savetiles t.bin >out.txt 2>err.txt";
    // The empty trap makes the shell ignore SIGXFSZ, and the program inherits that. Going past the
    // ulimit then makes the write fail with an error instead of killing the process, so the
    // program's own message and exit status can be checked.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test::ReadFileText(dir.File("err.txt")),
              "Couldn't save tiles: Couldn't write file: t.bin\n");
    // The three earlier bytes survive, so t.bin is replaced only once the whole save is written. A
    // truncated or partly written t.bin would fail this check.
    EXPECT_EQ(test::ReadFileBytes(dir.File("t.bin")), (test::Bytes{1, 2, 3}));
#endif
}

} // namespace
} // namespace kestrow
