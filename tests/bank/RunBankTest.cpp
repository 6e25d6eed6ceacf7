// The kestrow-bank program as a user runs it: the shared tile file, the tilemaps and palette it
// writes, its report, and its refusals. Expected bytes are written out from the file formats:
// a tile is 8 rows of 4 bitplane bytes (leftmost pixel in bit 7), a tilemap word is little-endian
// with the tile number in bits 0-8, the left-right flip in bit 9 and the top-bottom flip in bit 10.
#include "output/Savers.hpp"
#include "readback/DecodeOutputs.hpp"
#include "support/ProgramErrors.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::Le;

// Runs the binary named by KESTROW_BANK_BINARY with args from workDir, so every relative path in
// args resolves inside the test's folder. The result's ExitStatus, Out and Err are what each test
// checks.
test::ProcessResult RunBank(const std::vector<std::string>& args,
                            const std::filesystem::path& workDir) {
    return test::RunProgram(KESTROW_BANK_BINARY, args, workDir);
}

// Pixel values 0 to 3 index this palette: black, white, red, blue. In palette.bin each channel of
// 255 becomes 3, with red in the low bits, so white is 0x3F, red is 0x03 and blue is 0x30.
const std::vector<Color> Colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};

// A tile given by its non-zero pixels: {8 * y + x, colour}.
Tile TileOf(std::initializer_list<std::pair<int, std::uint8_t>> pixels) {
    Tile tile;
    for (const auto& [position, colour] : pixels) {
        // A position names a pixel as 8 * y + x. For example, 9 is row 1, column 1, and 54 is row
        // 6, column 6. Pixels that are not listed keep the value Tile starts with, which Blank and
        // BlankBytes take as colour 0.
        tile.Pixels[static_cast<std::size_t>(position)] = colour;
    }
    return tile;
}

// The test tiles, each with the bytes of its tile record: one pixel set, so one row holds bits.
const Tile TopLeft = TileOf({{0, 1}});        // row 0: 80 00 00 00
// The pixel is at position 7, which is column 7. That is the rightmost pixel, so it sits in bit 0
// of plane 0. The program is expected to store this tile as TopLeft with the left-right flip bit
// rather than as a tile of its own.
const Tile TopRight = TileOf({{7, 1}});       // row 0: 01 00 00 00, TopLeft mirrored left-right
// Colour 2 is binary 10, so only plane 1 has a bit set. Column 1 is bit 6, which gives 0x40 in the
// second byte of row 0.
const Tile SecondRed = TileOf({{1, 2}});      // row 0: 00 40 00 00
// Colour 3 is binary 11, so planes 0 and 1 both have bit 6 set in row 1.
const Tile BlueDot = TileOf({{9, 3}});        // row 1: 40 40 00 00
// Mirroring (1,1) both ways gives (7-1, 7-1) = (6,6), which is position 54. The program should map
// it to BlueDot with bits 9 and 10 set.
const Tile BlueDotTurned = TileOf({{54, 3}}); // BlueDot mirrored both ways
const Tile Blank = TileOf({});

Bytes Record(std::size_t row, Bytes planes) {
    // A record is 8 rows of 4 plane bytes, which is 32 bytes. The planes must fit in one row: row
    // at most 7 and no more than 4 bytes. For example, row 1 fills bytes 4 to 7.
    Bytes record(32, 0);
    std::copy(planes.begin(), planes.end(), record.begin() + static_cast<std::ptrdiff_t>(4 * row));
    return record;
}
// TopRight and BlueDotTurned get no record of their own. They are only ever expected as flips of
// TopLeft and BlueDot.
const Bytes TopLeftBytes = Record(0, {0x80, 0, 0, 0});
const Bytes SecondRedBytes = Record(0, {0, 0x40, 0, 0});
const Bytes BlueDotBytes = Record(1, {0x40, 0x40, 0, 0});
const Bytes BlankBytes = Bytes(32, 0);

// An image of the tiles, cellsWide per row, saved as an indexed BMP.
void WriteImage(const std::string& path, int cellsWide, const std::vector<Tile>& cells,
                const std::vector<Color>& palette = Colours) {
    // Integer division gives the row count, so callers pass a cell count that is a multiple of
    // cellsWide. For example, 3 cells at 3 wide make one row, giving the 24x8 image the report
    // names.
    const int cellsHigh = static_cast<int>(cells.size()) / cellsWide;
    IndexedImage image;
    image.Width = 8 * cellsWide;
    image.Height = 8 * cellsHigh;
    image.Palette = palette;
    // Every pixel starts as palette entry 0. The loop below then overwrites each 8x8 cell
    // completely.
    image.Pixels.assign(static_cast<std::size_t>(image.Width * image.Height), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // Cells are laid out row by row. Cell c sits at column c % cellsWide and row c /
        // cellsWide. For example, cell 2 of a 2-wide image has left 0 and top 8.
        const int left = 8 * (static_cast<int>(c) % cellsWide);
        const int top = 8 * (static_cast<int>(c) / cellsWide);
        for (int p = 0; p < 64; ++p) {
            // Pixel p of a cell lands p / 8 rows below the cell's top and p % 8 columns right of
            // its left edge.
            image.Pixels[static_cast<std::size_t>((top + p / 8) * image.Width + left + p % 8)] =
                cells[c].Pixels[static_cast<std::size_t>(p)];
        }
    }
    test::WriteFileBytes(path, test::BuildBmpOf(image));
}

// The same image drawn with the palette entries in another order: entry k of the file is
// colour order[k] of `Colours`, and each pixel names the entry of its colour.
void WriteImageInOrder(const std::string& path, int cellsWide, std::vector<Tile> cells,
                       const std::vector<std::uint8_t>& order) {
    std::vector<Color> palette;
    // entryOf maps a colour index of Colours to its entry in the new file palette. For order {2,
    // 3, 0, 1}, the palette is red, blue, black, white, and entryOf is {2, 3, 0, 1}, so a red
    // pixel (colour 2) is written as entry 0. Colours missing from order stay at entry 0, so order
    // must cover every colour the cells use.
    std::vector<std::uint8_t> entryOf(Colours.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        palette.push_back(Colours[order[k]]);
        entryOf[order[k]] = static_cast<std::uint8_t>(k);
    }
    for (Tile& cell : cells) {
        for (std::uint8_t& pixel : cell.Pixels) {
            // The cells were taken by value, so the caller's tiles keep their Colours numbering
            // while this copy is renumbered.
            pixel = entryOf[pixel];
        }
    }
    WriteImage(path, cellsWide, cells, palette);
}

class BankProgram : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so each TEST_F has its own ScratchDir for
    // its files and working folder.
    test::ScratchDir Dir;
};

// Tiles are numbered in the order they first appear. first gives TopLeft tile 0 and SecondRed tile
// 1. second finds TopRight as tile 0 flipped (0x0200), makes BlueDot tile 2, and reuses tile 1.
// third reuses tile 2 and adds Blank as tile 3. Alone the images would take 2 + 3 + 2 = 7 tiles; 4
// are new, and (7 - 4) / 7 is 42.9% saved.
TEST_F(BankProgram, SharesTilesAcrossImagesInCommandLineOrder) {
    WriteImage(Dir.File("first.bmp"), 2, {TopLeft, SecondRed});
    WriteImage(Dir.File("second.bmp"), 3, {TopRight, BlueDot, SecondRed});
    WriteImage(Dir.File("third.bmp"), 2, {BlueDot, Blank});
    // The program does not create folders; a later refusal case expects an error for a folder that
    // does not exist. So maps/ is made first.
    std::filesystem::create_directory(Dir.Path() / "maps");
    const test::ProcessResult run =
        RunBank({"first.bmp", "second.bmp", "third.bmp", "--tiles", "tiles.bin", "--tilemaps",
                 "maps/{name}.bin", "--palette", "palette.bin"},
                Dir.Path());
    // ASSERT stops the test here, so the file checks never run against a failed run. Err is
    // printed to show the reason.
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "'first.bmp': 16x8, 2 cells, 2 new tiles (2 alone).\n"
                       "'second.bmp': 24x8, 3 cells, 1 new tile (3 alone).\n"
                       "'third.bmp': 16x8, 2 cells, 1 new tile (2 alone).\n"
                       "3 images, 7 cells: 4 unique tiles.\n"
                       "Converted alone, the images take 7 tiles; banked, 4 new: 42.9% saved.\n"
                       "Saved 4 tiles (Uncompressed) to 'tiles.bin'.\n"
                       "Saved tilemap (Uncompressed) to 'maps/first.bin'.\n"
                       "Saved tilemap (Uncompressed) to 'maps/second.bin'.\n"
                       "Saved tilemap (Uncompressed) to 'maps/third.bin'.\n"
                       "Saved 4 colours to 'palette.bin'.\n");
    EXPECT_EQ(test::ReadFileBytes(Dir.File("tiles.bin")),
              Concat({TopLeftBytes, SecondRedBytes, BlueDotBytes, BlankBytes}));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("maps/first.bin")), Le({0x0000, 0x0001}));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("maps/second.bin")), Le({0x0200, 0x0002, 0x0001}));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("maps/third.bin")), Le({0x0002, 0x0003}));
    // Each colour of Colours becomes one byte, in the same order as the palette entries.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("palette.bin")), (Bytes{0x00, 0x3F, 0x03, 0x30}));
}

// Pictures drawn with the first one's colours in other orders, renumbered by --remap, give the
// very files of the same pictures drawn in the first one's order from the start.
TEST_F(BankProgram, RemapGivesTheFilesOfPicturesDrawnInTheFirstOrder) {
    const std::vector<Tile> first = {TopLeft, SecondRed};
    const std::vector<Tile> second = {TopRight, BlueDot, SecondRed};
    const std::vector<Tile> third = {BlueDot, Blank};
    std::filesystem::create_directories(Dir.Path() / "drawn");
    std::filesystem::create_directories(Dir.Path() / "ordered");
    // The first image sets the palette the others are renumbered to. So it is drawn in the same
    // order in both folders.
    for (const char* folder : {"drawn", "ordered"}) {
        WriteImage(Dir.File(std::string(folder) + "/first.bmp"), 2, first);
    }
    WriteImage(Dir.File("ordered/second.bmp"), 3, second);
    WriteImage(Dir.File("ordered/third.bmp"), 2, third);
    // Every colour in another order; then only black and blue, blue first.
    WriteImageInOrder(Dir.File("drawn/second.bmp"), 3, second, {2, 3, 0, 1});
    // This palette has only two entries, blue then black. That covers the only colours of BlueDot
    // and Blank, and is shorter than the first image's four entries.
    WriteImageInOrder(Dir.File("drawn/third.bmp"), 2, third, {3, 0});

    // Every output name carries the folder, so the drawn and ordered runs write separate files in
    // the same working folder. The .zx7 and .stmcompr extensions choose the tile and tilemap
    // formats.
    const auto bank = [this](const std::string& folder, bool remap) {
        std::vector<std::string> args = {folder + "/first.bmp", folder + "/second.bmp",
                                         folder + "/third.bmp", "--tiles", folder + ".zx7",
                                         "--tilemaps", folder + "/{name}.stmcompr", "--palette",
                                         folder + ".pal"};
        if (remap) {
            args.push_back("--remap");
        }
        return RunBank(args, Dir.Path());
    };
    // Without --remap, the differing palette order makes the program refuse with exit status 1.
    const test::ProcessResult refused = bank("drawn", false);
    EXPECT_EQ(refused.ExitStatus, 1);
    const test::ProcessResult remapped = bank("drawn", true);
    ASSERT_EQ(remapped.ExitStatus, 0) << remapped.Err;
    EXPECT_EQ(remapped.Err, "");
    // Only the per-image lines are compared, up to the "3 images" summary. These are the lines
    // that gain the renumbering note.
    EXPECT_EQ(remapped.Out.substr(0, remapped.Out.find("3 images")),
              "'drawn/first.bmp': 16x8, 2 cells, 2 new tiles (2 alone).\n"
              "'drawn/second.bmp': 24x8, 3 cells, 1 new tile (3 alone), renumbered to the first "
              "image's palette.\n"
              "'drawn/third.bmp': 16x8, 2 cells, 1 new tile (2 alone), renumbered to the first "
              "image's palette.\n");
    // The ordered run, with no remap, gives the reference bytes that the remapped run must match
    // file for file.
    ASSERT_EQ(bank("ordered", false).ExitStatus, 0);
    EXPECT_EQ(test::ReadFileBytes(Dir.File("drawn.zx7")),
              test::ReadFileBytes(Dir.File("ordered.zx7")));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("drawn.pal")),
              test::ReadFileBytes(Dir.File("ordered.pal")));
    for (const char* name : {"first", "second", "third"}) {
        EXPECT_EQ(test::ReadFileBytes(Dir.File("drawn/" + std::string(name) + ".stmcompr")),
                  test::ReadFileBytes(Dir.File("ordered/" + std::string(name) + ".stmcompr")))
            << name;
    }
}

TEST_F(BankProgram, BaseTilesAreNumberedFirstAndLeftOutOfTheTileFile) {
    // The base file is two plain records, read as uncompressed from its .bin extension, in the
    // order BlueDot, TopLeft.
    test::WriteFileBytes(Dir.File("base.bin"), Concat({BlueDotBytes, TopLeftBytes}));
    WriteImage(Dir.File("one.bmp"), 3, {SecondRed, TopLeft, BlueDotTurned});
    WriteImage(Dir.File("two.bmp"), 2, {SecondRed, TopRight});
    const test::ProcessResult run =
        RunBank({"one.bmp", "two.bmp", "--base-tiles", "base.bin", "-tileoffset", "256", "--tiles",
                 "tiles.bin", "--tilemaps", "{name}.bin"},
                Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // Alone the images take 3 + 2 = 5 tiles, and only SecondRed is new, so 4 of 5 are saved, which
    // is 80.0%.
    EXPECT_EQ(run.Out, "Base tiles: 2 from 'base.bin'.\n"
                       "'one.bmp': 24x8, 3 cells, 1 new tile (3 alone).\n"
                       "'two.bmp': 16x8, 2 cells, 0 new tiles (2 alone).\n"
                       "2 images, 5 cells: 3 unique tiles (2 base + 1 new).\n"
                       "Converted alone, the images take 5 tiles; banked, 1 new: 80.0% saved.\n"
                       "Saved 1 tile (Uncompressed) to 'tiles.bin'.\n"
                       "Saved tilemap (Uncompressed) to 'one.bin'.\n"
                       "Saved tilemap (Uncompressed) to 'two.bin'.\n");
    // Base tiles only take numbers. The tile file holds nothing but the one new tile.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("tiles.bin")), SecondRedBytes);
    // Tile numbers from 256: base tiles 256 and 257, the new tile 258.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("one.bin")), Le({0x0102, 0x0101, 0x0700}));
    // SecondRed is 258 (0x102). TopRight is base tile 257 flipped left-right, so 0x101 with bit 9
    // set gives 0x301.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("two.bin")), Le({0x0102, 0x0301}));
}

// --best writes the same format by its encoder of the smallest stream: the files decode to what
// the default encoding decodes to, and are never larger.
TEST_F(BankProgram, BestWritesTheSameDataInTheSmallestStream) {
    // Eight cells at four wide make a 32x16 image with repeats and flipped tiles. That gives the
    // encoders something to compress.
    WriteImage(Dir.File("a.bmp"), 4,
               {TopLeft, SecondRed, BlueDot, TopRight, Blank, BlueDot, TopLeft, BlueDotTurned});
    // stc4 is paired with stm for the tilemap. Every other word names the same format for both
    // files.
    for (const std::string format : {"aplib", "zx7", "stc4"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> args = {"a.bmp",
                                               "--tiles-format",
                                               format,
                                               "--tilemaps",
                                               "m.bin",
                                               "--tilemap-format",
                                               format == "stc4" ? "stm" : format};
        std::vector<std::string> plain = args;
        plain.insert(plain.end(), {"--tiles", "plain.t"});
        // Index 4 is the tilemap path after "--tilemaps". The two runs differ only in file names
        // and in --best.
        plain[4] = "plain.m";
        std::vector<std::string> best = args;
        best.insert(best.end(), {"--tiles", "best.t", "--best"});
        best[4] = "best.m";
        ASSERT_EQ(RunBank(plain, Dir.Path()).ExitStatus, 0);
        ASSERT_EQ(RunBank(best, Dir.Path()).ExitStatus, 0);
        // Each word in the loop is a known format name, so the parse result is taken without a
        // check.
        const CompressionFormat tilesFormat = *ParseCompressionFormat(format);
        const CompressionFormat mapFormat = *ParseCompressionFormat(args[6]);
        // The byte streams may differ between encoders. So the decoded tiles and tilemap entries
        // are compared, and the sizes are checked separately below.
        EXPECT_EQ(DecodeTilesBin(test::ReadFileBytes(Dir.File("best.t")), tilesFormat),
                  DecodeTilesBin(test::ReadFileBytes(Dir.File("plain.t")), tilesFormat));
        EXPECT_EQ(DecodeTilemapBin(test::ReadFileBytes(Dir.File("best.m")), mapFormat).Entries,
                  DecodeTilemapBin(test::ReadFileBytes(Dir.File("plain.m")), mapFormat).Entries);
        EXPECT_LE(std::filesystem::file_size(Dir.File("best.t")),
                  std::filesystem::file_size(Dir.File("plain.t")));
        EXPECT_LE(std::filesystem::file_size(Dir.File("best.m")),
                  std::filesystem::file_size(Dir.File("plain.m")));
    }
}

TEST_F(BankProgram, SpriteModeTakesBaseTilesInPairs) {
    // Base block: TopLeft over SecondRed. The image: that block mirrored left-right, then a new
    // block of BlueDot over a blank tile.
    test::WriteFileBytes(Dir.File("base.zx7"),
                         EncodeTilesBin({TopLeft, SecondRed}, CompressionFormat::Zx7));
    // In 8x16 mode, vertical pairs of cells form one block. Column 0 is TopRight over SecondRed
    // moved to column 6, which is the base block flipped left-right. Column 1 is BlueDot over
    // Blank, a new block.
    WriteImage(Dir.File("sprites.bmp"), 2, {TopRight, BlueDot, TileOf({{6, 2}}), Blank});
    const test::ProcessResult run =
        RunBank({"sprites.bmp", "-sprite8x16", "--base-tiles", "base.zx7", "--tiles", "new.bin",
                 "--tilemaps", "map.bin"},
                Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // Only the new block is written. Its tiles come after the two base tiles, as numbers 2 and 3.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("new.bin")), Concat({BlueDotBytes, BlankBytes}));
    // There is one entry per 8x16 block, naming the top tile. The first entry is base tile 0 with
    // bit 9 set (0x0200); the second is new tile 2.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("map.bin")), Le({0x0200, 0x0002}));
}

TEST_F(BankProgram, RefusesBadInputWithOneLineAndWritesNothing) {
    std::vector<Color> otherColours = Colours;
    // Entry 2 becomes green, so other.bmp draws SecondRed with a colour that a.bmp's palette
    // lacks.
    otherColours[2] = {0, 255, 0};
    WriteImage(Dir.File("a.bmp"), 2, {TopLeft, SecondRed});
    WriteImage(Dir.File("b.bmp"), 1, {BlueDot});
    WriteImage(Dir.File("other.bmp"), 1, {SecondRed}, otherColours);
    // A three-entry palette holds only colours of a.bmp. It falls short at entry 3, which the
    // message reports as "no entry".
    WriteImage(Dir.File("short.bmp"), 1, {TopLeft}, {Colours.begin(), Colours.begin() + 3});
    // The palette is red, black. entryOf maps red to 0 and black to 1, so entry 0 differs (red
    // against black) even though no pixel changes colour.
    WriteImageInOrder(Dir.File("turned.bmp"), 1, {SecondRed}, {2, 0});
    std::filesystem::create_directory(Dir.Path() / "sub");
    // This image has the same file name stem as a.bmp, so a {name} pattern would give both
    // tilemaps the same path.
    WriteImage(Dir.File("sub/a.bmp"), 1, {Blank});
    // Three tiles is an odd count, which -sprite8x16 refuses because it takes base tiles in pairs.
    test::WriteFileBytes(Dir.File("base.bin"), Concat({BlankBytes, BlankBytes, TopLeftBytes}));
    test::WriteFileBytes(Dir.File("font.dat"), BlankBytes);
    // A single byte is too short to read as ZX7, so the base tiles fail to load.
    test::WriteFileBytes(Dir.File("broken.zx7"), {0x12});
    // An earlier tile file, which a refused run must leave as it is.
    test::WriteFileBytes(Dir.File("t.bin"), {'o', 'l', 'd'});
    // The links point at an image and at the base tiles. Cases below expect a path reached through
    // a link to count as the file it points to.
    test::LinkToFile("a.bmp", Dir.File("a-link.pal"));
    test::LinkToFile("base.bin", Dir.File("base-link.bin"));

    // aToT alone is a valid run. Each case adds the arguments that make it fail.
    const std::vector<std::string> aToT = {"a.bmp", "--tiles", "t.bin"};
    const auto with = [&aToT](std::initializer_list<std::string> extra) {
        std::vector<std::string> args = aToT;
        args.insert(args.end(), extra);
        return args;
    };
    const struct {
        std::vector<std::string> Args;
        // The message is matched after the "kestrow-bank: " prefix that the loop adds.
        std::string Message; // a trailing "..." matches any rest of the line
    } cases[] = {
        {with({"other.bmp", "--palette", "p.bin"}),
         "The palette of 'other.bmp' differs from that of 'a.bmp' at entry 2: (0,255,0) against "
         "(255,0,0), and 'other.bmp' draws with (0,255,0), which the palette of 'a.bmp' lacks. "
         "All images must share one palette: kestrow-prepare with all the images as inputs "
         "(kestrow-prepare IMAGE... -o PATTERN) makes one palette for pictures whose colours "
         "differ."},
        {with({"other.bmp", "--remap"}),
         "--remap can't renumber 'other.bmp' to the palette of 'a.bmp': it draws with (0,255,0), "
         "which the palette of 'a.bmp' lacks. kestrow-prepare with all the images as inputs "
         "(kestrow-prepare IMAGE... -o PATTERN) makes one palette for pictures whose colours "
         "differ."},
        {with({"turned.bmp"}),
         "The palette of 'turned.bmp' differs from that of 'a.bmp' at entry 0: (255,0,0) against "
         "(0,0,0); 'turned.bmp' draws only with colours of 'a.bmp', in another order: "
         "kestrow-bank ... --remap renumbers it to the first image's order, changing no pixel's "
         "colour."},
        {with({"short.bmp"}),
         "The palette of 'short.bmp' differs from that of 'a.bmp' at entry 3: no entry "
         "('short.bmp' has 3 colours) against (0,0,255); 'short.bmp' draws only with colours of "
         "'a.bmp', in another order: kestrow-bank ... --remap renumbers it to the first image's "
         "order, changing no pixel's colour."},
        {with({"missing.bmp"}), "Couldn't load 'missing.bmp': ..."},
        {with({"b.bmp", "--tilemaps", "map.bin"}),
         "--tilemaps 'map.bin' names one file for 2 images; put {name} where each image's name "
         "goes, e.g. maps/{name}.stmcompr."},
        {with({"sub/a.bmp", "--tilemaps", "{name}.bin"}),
         "'a.bmp' and 'sub/a.bmp' have the same name 'a', so both tilemaps would be 'a.bin'."},
        {with({"--base-tiles", "base.bin", "--base-tiles-format", "lz4"}),
         "Unknown tile format 'lz4' for --base-tiles-format."},
        {with({"--base-tiles", "font.dat"}),
         "Can't tell the format of 'font.dat' from its extension; give --base-tiles-format."},
        {with({"--base-tiles", "base.bin", "--base-tiles-format", "stm"}),
         "STM doesn't hold tile data ('base.bin')."},
        {with({"--base-tiles", "broken.zx7"}), "Couldn't read 'broken.zx7' as ZX7: ..."},
        {with({"--base-tiles", "missing.bin"}),
         "Couldn't open file: missing.bin (No such file or directory)"},
        {with({"--base-tiles", "base.bin", "-sprite8x16"}),
         "-sprite8x16 takes the base tiles in pairs, but 'base.bin' holds 3 tiles."},
        // The first map fits (tiles 0 and 1), the second names tile 2.
        {with({"b.bmp", "--tilemaps", "{name}.bin", "-tileoffset", "510"}),
         "Couldn't make the tilemap of 'b.bmp': Tile index 2 + offset 510 = 512, which doesn't "
         "fit in the tilemap's 9-bit tile index field (0-511)."},
        {with({"--tiles-format", "stm"}), "STM doesn't hold tile data ('t.bin')."},
        {with({"--tilemaps", "{name}.bin", "--tilemap-format", "psgaiden"}),
         "PSGaiden doesn't hold tilemap data ('{name}.bin')."},
        {with({"--tilemaps", "{name}.map"}),
         "Can't tell the format of '{name}.map' from its extension; give --tilemap-format."},
        {{"a.bmp", "--tiles", "t.dat"},
         "Can't tell the format of 't.dat' from its extension; give --tiles-format."},
        {{"--tiles", "t.bin"}, "No image given. Try --help."},
        {{"a.bmp"}, "No tile file given: --tiles FILE is required."},
        {with({"--mirror"}),
         "The following argument was not expected: --mirror. Did you mean -mirror?"},
        {with({"--tilemap-format", "zx7"}), "--tilemap-format is given without --tilemaps."},
        {with({"--palette-format", "gg"}), "--palette-format is given without --palette."},
        {with({"--base-tiles-format", "zx7"}),
         "--base-tiles-format is given without --base-tiles."},
        {with({"--palette", "p.bin", "--palette-format", "cl123"}),
         "Unknown palette file format 'cl123' (use sms or gg)."},
        {with({"-tileoffset", "x"}), "-tileoffset needs an integer, got 'x'."},
        {with({"--palette", "./t.bin"}),
         "'./t.bin' is named twice: as the tile file and as the palette file."},
        {{"a.bmp", "--tiles", "a.bmp", "--tiles-format", "raw"},
         "'a.bmp' is named twice: as an image and as the tile file."},
        // An input reached through a link is the same file.
        {with({"--palette", "a-link.pal"}),
         "'a-link.pal' is the same file as 'a.bmp': the palette file would overwrite an image."},
        {{"a.bmp", "--base-tiles", "base.bin", "--tiles", "base-link.bin"},
         "'base-link.bin' is the same file as 'base.bin': the tile file would overwrite the base "
         "tiles."},
        {with({"--tilemaps", "nowhere/{name}.bin"}),
         "Can't write 'nowhere/a.bin': there is no folder 'nowhere'."},
    };
    // The snapshot is taken once, before any case. Each refused run must leave every file,
    // including t.bin's "old" bytes, exactly as it was.
    const std::map<std::string, Bytes> before = test::FolderContents(Dir.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(test::JoinArguments(c.Args));
        // The check expects a failing exit and a single line on the error stream.
        test::ExpectOneLineError(RunBank(c.Args, Dir.Path()), "kestrow-bank: " + c.Message);
        EXPECT_TRUE(test::FolderContents(Dir.Path()) == before)
            << "a refused run changed the folder";
    }
}

// The report tells what the files hold, so a run whose last write fails prints none of it: only
// the files written before the failure, then the error with the system's reason.
TEST_F(BankProgram, ReportsOnlyOnceEveryFileIsWritten) {
    WriteImage(Dir.File("a.bmp"), 2, {TopLeft, SecondRed});
    const test::ProcessResult run =
        RunBank({"a.bmp", "--tiles", "t.bin", "--palette", KESTROW_FULL_DEVICE}, Dir.Path());
    EXPECT_EQ(run.ExitStatus, 1);
    // Only the line for the file already saved is printed. None of the per-image or summary lines
    // appear.
    EXPECT_EQ(run.Out, "Saved 2 tiles (Uncompressed) to 't.bin'.\n");
    EXPECT_EQ(run.Err, "kestrow-bank: Couldn't write file: " KESTROW_FULL_DEVICE
                       " (No space left on device)\n");
    // The tile file written before the failure stays, with both of its records.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("t.bin")), Concat({TopLeftBytes, SecondRedBytes}));
}

TEST_F(BankProgram, PrintsHelpAndVersion) {
    const test::ProcessResult help = RunBank({"--help"}, Dir.Path());
    EXPECT_EQ(help.ExitStatus, 0);
    EXPECT_EQ(help.Err, "");
    // rfind with position 0 finds the text only at the start, so a result of 0 means the help
    // begins with the usage line.
    EXPECT_EQ(help.Out.rfind("Usage: kestrow-bank IMAGE... --tiles FILE [options]\n", 0), 0u);
    for (const char* option :
         {"--tiles FILE", "--tiles-format F", "--tilemaps PATTERN", "{name}", "--tilemap-format F",
          "--palette FILE", "--palette-format F", "--base-tiles FILE", "--base-tiles-format F",
          "-removedupes", "-noremovedupes", "-mirror", "-nomirror", "-sprite8x16", "-spritepalette",
          "-infrontofsprites", "-tileoffset N", "--version", "Exit status"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    }
    // -h must print exactly the same help as --help.
    EXPECT_EQ(RunBank({"-h"}, Dir.Path()).Out, help.Out);

    const test::ProcessResult version = RunBank({"--version"}, Dir.Path());
    EXPECT_EQ(version.ExitStatus, 0);
    EXPECT_EQ(version.Out.rfind("kestrow-bank ", 0), 0u);
    // The version is one line that begins with the program's name.
    EXPECT_EQ(std::count(version.Out.begin(), version.Out.end(), '\n'), 1);
}

} // namespace
} // namespace kestrow
