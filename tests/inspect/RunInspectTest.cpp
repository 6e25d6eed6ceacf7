// The kestrow-inspect program as a user runs it: its messages, exit statuses and files.
#include "image/PngReader.hpp"
#include "output/PngWriter.hpp"
#include "output/Savers.hpp"
#include "support/PngFiles.hpp"
#include "support/ProgramErrors.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;

// This runs the built kestrow-inspect binary in workDir, so the bare file names used in every case
// resolve inside the fixture's scratch folder.
test::ProcessResult RunInspect(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir) {
    return test::RunProgram(KESTROW_INSPECT_BINARY, args, workDir);
}

// Each test gets its own scratch folder, filled by SetUp before the test body runs.
class InspectProgram : public ::testing::Test {
protected:
    // SetUp writes the input files the tests name: tiles, maps and palettes in several formats,
    // some of them broken on purpose.
    void SetUp() override {
        // One tile of colour 1 with colour 2 in its top-left pixel.
        Bytes tile(32, 0);
        // A tile is 32 bytes, four per row with one bit per pixel in each plane. Setting each
        // row's first byte to 0xFF sets plane 0 for all 64 pixels, so every pixel starts as colour
        // 1.
        for (int row = 0; row < 8; ++row) {
            tile[static_cast<std::size_t>(4 * row)] = 0xFF;
        }
        // For the top-left pixel, 0x7F clears its plane-0 bit and 0x80 sets its plane-1 bit, which
        // gives binary 10, colour 2.
        tile[0] = 0x7F;
        tile[1] = 0x80;
        test::WriteFileBytes(Dir.File("tiles.bin"), tile);
        // This file has the same bytes under an extension that names no format. It serves the
        // "can't tell the format" case and the ':raw' suffix.
        test::WriteFileBytes(Dir.File("tiles.dat"), tile);
        // This single byte is one that the ZX7 decoder rejects.
        test::WriteFileBytes(Dir.File("broken.zx7"), {0x12});
        // These are two little-endian words, $0000 and $0200: tile 0 plain, then tile 0 mirrored,
        // as in banked.bin. That makes 2 cells, which rows of 3 cannot divide.
        test::WriteFileBytes(Dir.File("map.bin"), {0x00, 0x00, 0x00, 0x02});
        // The words $0000 and $0001 make cell (1, 0) name tile 1, which is past the single tile of
        // tiles.bin.
        test::WriteFileBytes(Dir.File("far.bin"), {0x00, 0x00, 0x01, 0x00});
        // Tile 256 twice: a map saved with -tileoffset 256.
        test::WriteFileBytes(Dir.File("moved.bin"), {0x00, 0x01, 0x00, 0x01});
        // Width 1, one raw word of low byte 0, then the end byte.
        test::WriteFileBytes(Dir.File("map.stmcompr"), {0x01, 0x04, 0x00, 0x00});
        // These are three Master System colour bytes, each with bits 6-7 clear. Read as Game Gear,
        // the odd byte count is refused.
        test::WriteFileBytes(Dir.File("pal.bin"), {0x00, 0x3F, 0x03});
        // Tiles 0, 1 and 2.
        test::WriteFileBytes(Dir.File("three.bin"), {0x00, 0x00, 0x01, 0x00, 0x02, 0x00});
        // map-link.png is a link to map.bin, so a case can show that the output is compared by the
        // file it reaches, not only by its name.
        test::LinkToFile("map.bin", Dir.File("map-link.png"));
    }

    test::ScratchDir Dir;
};

TEST_F(InspectProgram, ReportsEachMistakeOnOneLineWithStatus1) {
    // This is a complete, working render command. with() appends extra arguments to it, so each
    // case differs from a good run only by what it shows.
    const std::vector<std::string> render = {"render", "--tiles", "tiles.bin", "-o", "out.png"};
    const auto with = [&render](std::initializer_list<std::string> extra) {
        std::vector<std::string> args = render;
        args.insert(args.end(), extra);
        return args;
    };
    const struct {
        std::vector<std::string> Args;
        std::string Message; // a trailing "..." matches any rest of the line
    } cases[] = {
        {{}, "No subcommand given (render, sizes or check). Try --help."},
        {{"paint"}, "Unknown subcommand 'paint' (use render, sizes or check). Try --help."},
        {{"render", "-o", "out.png"}, "render needs a tile file: --tiles FILE."},
        {{"render", "--tiles", "tiles.bin"}, "render needs a PNG file to write: -o FILE."},
        {{"render", "--tiles", "tiles.bin", "-o"}, "--output: 1 required FILE missing"},
        {{"render", "--tiles", "tiles.bin", "-o", ""}, "--output needs a value."},
        {{"render", "--tiles=", "-o", "out.png"}, "--tiles needs a value."},
        {with({"--colour"}), "The following argument was not expected: --colour"},
        {with({"--sprite8x16=yes"}), "sprite8x16 was given a disallowed flag override"},
        {with({"extra.bin"}), "The following argument was not expected: extra.bin"},
        // kestrow's extraction options belong to sizes only.
        {with({"-tileoffset", "3"}),
         "The following arguments were not expected: -tileoffset 3. Did you mean --tile-offset?"},
        {with({"sizes", "a.png"}), "The following arguments were not expected: sizes a.png"},
        {with({"--tiles-format", "lz4"}), "Unknown tile format 'lz4' for --tiles-format."},
        {with({"--tiles-format", "STM"}), "STM doesn't hold tile data ('tiles.bin')."},
        {{"render", "--tiles", "tiles.dat", "-o", "out.png"},
         "Can't tell the format of 'tiles.dat' from its extension; give --tiles-format."},
        {with({"--tilemap", "map.bin", "--tilemap-format", "psgaiden"}),
         "PSGaiden doesn't hold tilemap data ('map.bin')."},
        {with({"--tilemap", "map.bin"}),
         "Uncompressed tilemaps don't store their width; give --width CELLS."},
        {with({"--tilemap", "map.stmcompr", "--width", "2"}),
         "--width 2 disagrees with the width 1 stored in 'map.stmcompr'."},
        {with({"--tilemap", "map.bin", "--width", "0"}),
         "--width needs a whole number of cells, at least 1, got '0'."},
        {with({"--tilemap", "map.bin", "--width", "2x"}),
         "--width needs a whole number of cells, at least 1, got '2x'."},
        {with({"--tilemap", "map.bin", "--width=3"}),
         "A tilemap of 2 cells doesn't divide into rows of 3 cells."},
        {with({"--tilemap", "far.bin", "--width", "2"}),
         "Tilemap cell (1, 0) names tile 1, but the tile file holds only 1 tile. If other tiles "
         "are loaded before these (a font, the base tiles of kestrow-bank), give their file "
         "first: --tiles BASE --tiles tiles.bin."},
        {{"render", "--tiles", "tiles.bin", "--tiles", "tiles.dat:raw", "--tilemap", "three.bin",
          "--width", "3", "-o", "out.png"},
         "Tilemap cell (2, 0) names tile 2, but the tile file holds only 2 tiles. The tiles are "
         "those of 'tiles.bin' (1) and 'tiles.dat' (1), in this order; if other tiles are loaded "
         "before them, give their file first with --tiles."},
        {with({"--tiles", ":zx7"}), "--tiles ':zx7' names a format but no file."},
        {with({"--tiles", "tiles.dat:stm"}), "STM doesn't hold tile data ('tiles.dat')."},
        {with({"--tilemap", "moved.bin", "--width", "2"}),
         "Tilemap cell (0, 0) names tile 256, but the tile file holds only 1 tile. Every tile "
         "number in the map is 256 or more: if the tiles are loaded at tile 256, give "
         "--tile-offset 256."},
        {with({"--tilemap", "moved.bin", "--width", "2", "--tile-offset", "300"}),
         "Tilemap cell (0, 0) names tile 256, below the tile offset 300 where the tile file "
         "begins. Every tile number in the map is 256 or more: if the tiles are loaded at tile "
         "256, give --tile-offset 256."},
        {with({"--tilemap", "map.bin", "--width", "2", "--tile-offset", "-"}),
         "--tile-offset needs an integer, got '-'."},
        {with({"--tile-offset", "3"}),
         "--tile-offset applies to a tilemap; none is given with --tilemap."},
        {with({"--tilemap-format", "zx7"}), "--tilemap-format is given without --tilemap."},
        {with({"--palette-format", "gg"}), "--palette-format is given without --palette."},
        {with({"--palette", "pal.bin", "--palette-format", "cl123"}),
         "Unknown palette file format 'cl123' (use sms or gg)."},
        {with({"--palette", "pal.bin", "--palette-format", "gg"}),
         "Couldn't read 'pal.bin' as gg: A Game Gear palette has two bytes per colour, but this "
         "one has 3 bytes."},
        {{"render", "--tiles", "missing.bin", "-o", "out.png"},
         "Couldn't open file: missing.bin (No such file or directory)"},
        {{"render", "--tiles", "broken.zx7", "-o", "out.png"},
         "Couldn't read 'broken.zx7' as ZX7: ..."},
        {{"render", "--tiles", "tiles.bin", "-o", "no/such/folder/out.png"},
         "Couldn't open file for writing: no/such/folder/out.png (No such file or directory)"},
        {{"render", "--tiles", "tiles.bin", "-o", KESTROW_FULL_DEVICE},
         "Couldn't write file: " KESTROW_FULL_DEVICE " (No space left on device)"},
        // The picture written is never one of the files read, and is named as a PNG.
        {{"render", "--tiles", "tiles.bin", "-o", "tiles.bin"},
         "'tiles.bin' is named twice: as the tile file and as the PNG to write."},
        {with({"--palette", "pal.bin", "-o", "./pal.bin"}),
         "'./pal.bin' is named twice: as the palette file and as the PNG to write."},
        {with({"--tilemap", "map.bin", "--width", "2", "-o", "map-link.png"}),
         "'map-link.png' is the same file as 'map.bin': the PNG to write would overwrite the "
         "tilemap."},
        {{"render", "--tiles", "tiles.bin", "--tiles", "tiles.dat:raw", "-o", "tiles.dat"},
         "'tiles.dat' is named twice: as a tile file and as the PNG to write."},
        {{"render", "--tiles", "tiles.bin", "-o", "out.bmp"},
         "-o 'out.bmp' ends in .bmp, but the render is a PNG: name it 'out.png'."},
        {{"sizes"}, "sizes needs an image file."},
        {{"sizes", "a.png", "b.png"},
         "sizes takes one image (already have 'a.png', also got 'b.png')."},
        {{"sizes", "a.png", "--mirror"},
         "The following argument was not expected: --mirror. Did you mean -mirror?"},
        {{"check", "a.png", "--consol=gg"},
         "The following argument was not expected: --consol=gg. Did you mean --console?"},
        {{"sizes", "a.png", "-tileoffset"}, "-tileoffset needs a value."},
        {{"sizes", "a.png", "-tileoffset", "1.5"}, "-tileoffset needs an integer, got '1.5'."},
        {{"sizes", "missing.png"}, "Couldn't load 'missing.png': ..."},
        {{"check"}, "check needs an image file."},
        {{"check", "a.png", "-nomirror", "b.png"},
         "check takes one image (already have 'a.png', also got 'b.png')."},
        {{"check", "a.png", "-tileoffset"}, "-tileoffset needs a value."},
        {{"check", "a.png", "--console", "nes"}, "Unknown console 'nes' (use sms or gg)."},
        {{"check", "a.png", "--console=cl123"}, "Unknown console 'cl123' (use sms or gg)."},
        {{"check", "a.png", "--max-tiles", "0"},
         "--max-tiles needs a whole number of tiles from 1 to 512, got '0'."},
        {{"check", "a.png", "--max-tiles", "513"},
         "--max-tiles needs a whole number of tiles from 1 to 512, got '513'."},
        {{"check", "a.png", "--tilemap-format", "lz4"},
         "Unknown tilemap format 'lz4' for --tilemap-format."},
        {{"check", "a.png", "--tilemap-format", "psgaiden"},
         "PSGaiden doesn't hold tilemap data; --tilemap-format takes uncompressed, ..."},
        {{"check", "missing.png"}, "Couldn't load 'missing.png': ..."},
    };
    // The tile bytes are saved before any run so that the checks after the loop can show no
    // failing case wrote over an input.
    const Bytes tiles = test::ReadFileBytes(Dir.File("tiles.bin"));
    for (const auto& c : cases) {
        // The trace names the argument list of a failing case.
        SCOPED_TRACE(test::JoinArguments(c.Args));
        test::ExpectOneLineError(RunInspect(c.Args, Dir.Path()),
                                 std::string("kestrow-inspect: ").append(c.Message));
    }
    // No case leaves out.png behind, including those whose mistake is found only after the inputs
    // are read.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("out.png")));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("tiles.bin")), tiles);
    EXPECT_EQ(test::ReadFileBytes(Dir.File("tiles.dat")), tiles);
    // map.bin is unchanged even though one case aimed the output at a link to it.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("map.bin")), (Bytes{0x00, 0x00, 0x00, 0x02}));
}

// Help after a subcommand is the whole program's help too, notes included.
TEST_F(InspectProgram, HelpGoesToStandardOutputWithStatus0) {
    // Help is requested at the top level, after a subcommand, and after a subcommand's image
    // argument.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"render", "--help"}, {"sizes", "-h"}, {"sizes", "a.png", "-h"}}) {
        const test::ProcessResult result = RunInspect(args, Dir.Path());
        EXPECT_EQ(result.ExitStatus, 0) << args.back();
        // rfind at position 0 can only match at the start, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(result.Out.rfind("Usage: kestrow-inspect render", 0), 0u) << result.Out;
        // These notes come from different parts of the help, so finding all of them shows the
        // whole text was printed.
        for (const char* note :
             {"stmcompr (any case)", "Bit 11 of a tilemap word", "-tileoffset N", "--version"}) {
            EXPECT_NE(result.Out.find(note), std::string::npos) << note;
        }
        EXPECT_EQ(result.Err, "");
    }
}

TEST_F(InspectProgram, VersionGoesToStandardOutputWithStatus0) {
    const test::ProcessResult result = RunInspect({"--version"}, Dir.Path());
    EXPECT_EQ(result.ExitStatus, 0);
    // The output is exactly one line: the program name, the version, and a newline.
    EXPECT_EQ(result.Out, std::string("kestrow-inspect ") + KESTROW_VERSION + "\n");
    EXPECT_EQ(result.Err, "");
}

// As in kestrow, the last of a repeated option counts; only --tiles adds a file each time.
TEST_F(InspectProgram, TakesTheLastOfARepeatedOption) {
    // zx7 comes first and raw comes last. tiles.dat holds raw tile bytes, and the one-tile result
    // shows they were read as raw. Of the two -o targets, only the last one is written.
    const test::ProcessResult result =
        RunInspect({"render", "--tiles", "tiles.dat", "--tiles-format", "zx7", "--tiles-format=raw",
                    "-o", "x.png", "-o", "out.png"},
                   Dir.Path());
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    // One 8x8 tile is drawn alone, because no tilemap is given.
    EXPECT_EQ(result.Out, "Rendered 1 tile as 8x8 pixels to 'out.png'.\n");
    EXPECT_FALSE(std::filesystem::exists(Dir.File("x.png")));
}

TEST_F(InspectProgram, RendersFilesWhoseFormatsItReadsFromTheirExtensions) {
    // Tile 0 is colour 1 with colour 2 top-left; the map shows it plain, then mirrored.
    Tile tile;
    tile.Pixels.fill(1);
    tile.Pixels[0] = 2;
    // The extension is in upper case, and its format is still recognised.
    test::WriteFileBytes(Dir.File("tiles.APLIB"), EncodeTilesBin({tile}, CompressionFormat::ApLib));
    // This is an STM tilemap 2 cells wide: tile 0 plain, then tile 0 mirrored. STM stores the
    // width, so no --width is given.
    test::WriteFileBytes(
        Dir.File("two.stmcompr"),
        EncodeTilemapBin({TilemapEntry{}, TilemapEntry{0, true}}, 2, CompressionFormat::Stm, 0));
    // Game Gear colours: 0 black, 1 red 15 (0x000F), 2 blue 8 (0x0800).
    test::WriteFileBytes(Dir.File("pal.gg"), {0x00, 0x00, 0x0F, 0x00, 0x00, 0x08});

    // The palette format is given in upper case, and --tilemap uses its = form.
    const test::ProcessResult result =
        RunInspect({"render", "--tiles", "tiles.APLIB", "--tilemap=two.stmcompr", "--palette",
                    "pal.gg", "--palette-format", "GG", "--output", "out.png"},
                   Dir.Path());
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    // The render is 16x8, because the map's two cells are drawn from one tile.
    EXPECT_EQ(result.Out, "Rendered 1 tile as 16x8 pixels to 'out.png'.\n");

    const IndexedImage png = LoadImage(Dir.File("out.png"), 256);
    ASSERT_EQ(png.Width, 16);
    ASSERT_EQ(png.Height, 8);
    // The expected colours are the Game Gear channel values times 17: red 15 gives 15 × 17 = 255,
    // and blue 8 gives 8 × 17 = 136.
    const Color red{255, 0, 0};
    const Color blue{0, 0, 136};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The tile's colour-2 pixel sits top-left in the plain left cell and, mirrored, at x =
            // 15 in the right cell. Every other pixel is colour 1, red.
            const bool corner = y == 0 && (x == 0 || x == 15);
            const Color got = png.Palette[png.Pixels[static_cast<std::size_t>(16 * y + x)]];
            EXPECT_EQ(got, corner ? blue : red) << x << "," << y;
        }
    }
}

// A map made after base tiles counts them first: the tile files are drawn as one list in the
// order given, each in its own format, and any of them may come through a pipe.
TEST_F(InspectProgram, DrawsSeveralTileFilesAsOneListInLoadOrder) {
    // The second tile file holds one tile, all colour 3, and is ZX7-compressed, so the two files
    // also differ in format.
    Tile three;
    three.Pixels.fill(3);
    test::WriteFileBytes(Dir.File("more.zx7"), EncodeTilesBin({three}, CompressionFormat::Zx7));
    // Tile 1 (the second file's), then tile 0 mirrored left-right.
    test::WriteFileBytes(Dir.File("banked.bin"), {0x01, 0x00, 0x00, 0x02});
#ifdef _WIN32
    // Windows has no /dev/stdin to pipe into: the second file is read from its name.
    const test::ProcessResult run =
        RunInspect({"render", "--tiles", "tiles.dat:raw", "--tiles", "more.zx7:zx7", "--tilemap",
                    "banked.bin", "--width", "2", "-o", "out.png"},
                   Dir.Path());
    EXPECT_EQ(run.ExitStatus, 0);
    // The same two tiles are drawn here, read straight from more.zx7 by its name.
    EXPECT_EQ(run.Out, "Rendered 2 tiles as 16x8 pixels to 'out.png'.\n");
    EXPECT_EQ(run.Err, "");
#else
    // more.zx7 reaches the program through a pipe. /dev/stdin has no extension to give a format,
    // so ':zx7' names it. Standard output and standard error go to files that are checked
    // afterwards.
    const std::string command = "cd " + test::QuoteForShell(Dir.Path().string()) +
                                " && cat more.zx7 | " KESTROW_INSPECT_BINARY
                                " render --tiles tiles.dat:raw --tiles /dev/stdin:zx7 --tilemap "
                                "banked.bin --width 2 -o out.png >out.txt 2>err.txt";
    // std::system returns a wait status, and WEXITSTATUS takes from it the exit code of the
    // pipeline's last command, the inspect program.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_EQ(test::ReadFileText(Dir.File("out.txt")),
              "Rendered 2 tiles as 16x8 pixels to 'out.png'.\n");
    EXPECT_EQ(test::ReadFileText(Dir.File("err.txt")), "");
#endif

    // Without a palette, colour n is the grey n * 17.
    const IndexedImage png = LoadImage(Dir.File("out.png"), 256);
    ASSERT_EQ(png.Width, 16);
    ASSERT_EQ(png.Height, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The left cell is tile 1, the second file's, all colour 3. The right cell is tile 0
            // mirrored: colour 1, with its colour-2 pixel moved to x = 15 of the top row.
            const std::uint8_t colour = x < 8 ? 3 : (x == 15 && y == 0 ? 2 : 1);
            // Colour 3 gives grey 51, colour 2 gives grey 34, and colour 1 gives grey 17.
            const auto grey = static_cast<std::uint8_t>(17 * colour);
            EXPECT_EQ(png.Palette[png.Pixels[static_cast<std::size_t>(16 * y + x)]],
                      (Color{grey, grey, grey}))
                << x << "," << y;
        }
    }
}

TEST_F(InspectProgram, SizesListsEachFormatWithItsSizeOrItsReason) {
    // 16x8 pixels: two different tiles with colours up to 3.
    IndexedImage image;
    image.Width = 16;
    image.Height = 8;
    image.Palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Every pixel is colour 1 except pixel 0, which is colour 3. So the left cell differs from the
    // plain right cell, giving 2 unique tiles.
    image.Pixels.assign(128, 1);
    image.Pixels[0] = 3;
    test::WriteFileBytes(Dir.File("two.bmp"), test::BuildBmpOf(image));

    // sizes accepts -nomirror as an extraction option, just as kestrow does.
    const test::ProcessResult result = RunInspect({"sizes", "two.bmp", "-nomirror"}, Dir.Path());
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // Every expected row after the first begins with a newline, so it matches a whole line from
    // its start. Uncompressed tiles are 2 × 32 = 64 bytes, and 2bpp raw is 2 × 16 = 32 bytes, or
    // 50.0%. 1bpp raw is refused because colour 3 is used. The second Uncompressed row, 4 bytes,
    // is the two-cell tilemap.
    for (const std::string line : {
             "'two.bmp': 16x8 pixels, 2 unique tiles, 2x1 tilemap (8x8 cells).\n",
             "\nUncompressed          64  100.0%  .bin\n",
             "\n2bpp raw              32   50.0%  .2bpp\n",
             "\n1bpp raw               -          1bpp raw keeps colours 0-1 only; the tiles use "
             "colours up to 3.\n",
             "\nUncompressed           4  100.0%  .bin\n",
         }) {
        EXPECT_NE(result.Out.find(line), std::string::npos) << line << "\nin\n" << result.Out;
    }
}

// A Master System palette byte has bits 6-7 clear, a Game Gear word bits 12-15; a file read as
// the other console's is told.
TEST_F(InspectProgram, WarnsOfAPaletteReadAsTheOtherConsoles) {
    // Game Gear colours black and green 15 (word $00F0: low byte $F0).
    test::WriteFileBytes(Dir.File("green.pal"), {0x00, 0x00, 0xF0, 0x00});
    // Master System colours black and blue ($30): as a word, $3000 sets bits 12-13.
    test::WriteFileBytes(Dir.File("blue.pal"), {0x00, 0x30});
    // With no --palette-format, green.pal is read as Master System and warned about, just as with
    // sms, but not as gg. pal.bin and blue.pal hold only valid Master System bytes.
    const struct {
        std::vector<std::string> Palette;
        std::string Warning;
    } cases[] = {
        {{"--palette", "green.pal"},
         "kestrow-inspect: warning: byte 2 of 'green.pal' is $F0, which is no Master System "
         "colour (bits 6-7 are set): the file looks like a Game Gear palette; give "
         "--palette-format gg.\n"},
        {{"--palette", "green.pal", "--palette-format", "sms"},
         "kestrow-inspect: warning: byte 2 of 'green.pal' is $F0, which is no Master System "
         "colour (bits 6-7 are set): the file looks like a Game Gear palette; give "
         "--palette-format gg.\n"},
        {{"--palette", "green.pal", "--palette-format", "gg"}, ""},
        {{"--palette", "pal.bin"}, ""},
        {{"--palette", "blue.pal", "--palette-format", "gg"},
         "kestrow-inspect: warning: the word at byte 0 of 'blue.pal' is $3000, which is no Game "
         "Gear colour (bits 12-15 are set): the file looks like a Master System palette; give "
         "--palette-format sms.\n"},
        {{"--palette", "blue.pal"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Palette.back());
        std::vector<std::string> args = {"render", "--tiles", "tiles.bin", "-o", "out.png"};
        args.insert(args.end(), c.Palette.begin(), c.Palette.end());
        const test::ProcessResult result = RunInspect(args, Dir.Path());
        // A warning leaves the status at 0, and the render is still written.
        EXPECT_EQ(result.ExitStatus, 0);
        EXPECT_EQ(result.Out, "Rendered 1 tile as 8x8 pixels to 'out.png'.\n");
        EXPECT_EQ(result.Err, c.Warning);
    }
}

// check prints each finding after the image's name, then a summary; errors, and with --werror
// warnings too, make the status 1.
TEST_F(InspectProgram, CheckPrintsFindingsAndASummary) {
    // Cell (0, 0) in entry 17, blue, which shows entry 1, red, without bit 11; cell (1, 0) in
    // entry 0. 32 colours.
    IndexedImage image;
    // The left cell is all entry 17 and the right cell is all entry 0. Only entries 1 and 17 are
    // coloured; the other 30 are black.
    image.Width = 16;
    image.Height = 8;
    // With 32 entries, the palette file holds 32 colours, which is what the second warning
    // reports.
    image.Palette.assign(32, Color{0, 0, 0});
    image.Palette[1] = Color{255, 0, 0};
    image.Palette[17] = Color{0, 0, 255};
    image.Pixels.assign(128, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            image.Pixels[static_cast<std::size_t>(16 * y + x)] = 17;
        }
    }
    test::WriteFileBytes(Dir.File("art.bmp"), test::BuildBmpOf(image));
    // This is one cell of one colour, so check has nothing to report.
    test::WriteFileBytes(Dir.File("plain.bmp"),
                         test::BuildBmpOf(IndexedImage{8, 8, {{0, 0, 0}}, Bytes(64, 0)}));
    const std::string half =
        "art.bmp: warning: 1 cell uses palette entries 16-31 without -spritepalette: without bit "
        "11 a cell draws from entries 0-15, so entry 16+n shows entry n. In cell (0, 0), pixel "
        "(0, 0) uses entry 17 and shows entry 1 (#FF0000 instead of #0000FF). Give -spritepalette "
        "if the picture is drawn in entries 16-31, or redraw these cells with entries 0-15. "
        "(Sprites always draw from entries 16-31: sprite tiles show these entries right.)\n";
    const std::string colours =
        "art.bmp: warning: the palette has 32 colours, so kestrow's palette file holds 32: loaded "
        "whole, colours 16-31 go to the sprite palette, entries 16-31 of colour memory. Keep the "
        "picture's palette to 16 colours, or load only the first 16 unless colours 16-31 are "
        "meant for the sprites.\n";
    // The two tiles are numbered 0 and 1, so -tileoffset 511 puts the last one at 512, one past
    // the 9-bit range.
    const std::string offset =
        "art.bmp: error: with -tileoffset 511 the tilemap's tile numbers run from 511 to 512, "
        "outside the 0-511 that a tilemap word holds: kestrow refuses the tilemap: \"Tile index 1 "
        "+ offset 511 = 512, which doesn't fit in the tilemap's 9-bit tile index field "
        "(0-511).\" Give a -tileoffset from 0 to 510.\n";
    // --werror turns warnings into status 1, but a clean image stays at 0. -spritepalette removes
    // the entries 16-31 warning. An error is printed before the warnings and is counted in the
    // summary.
    const struct {
        std::vector<std::string> Args;
        int ExitStatus;
        std::string Out;
    } cases[] = {
        {{"plain.bmp"}, 0, "plain.bmp: no problems found.\n"},
        {{"art.bmp"}, 0, half + colours + "art.bmp: 2 warnings.\n"},
        {{"art.bmp", "--werror"}, 1, half + colours + "art.bmp: 2 warnings.\n"},
        {{"-spritepalette", "art.bmp", "--werror"}, 1, colours + "art.bmp: 1 warning.\n"},
        {{"art.bmp", "-tileoffset", "511"},
         1,
         offset + half + colours + "art.bmp: 1 error, 2 warnings.\n"},
        {{"plain.bmp", "--werror"}, 0, "plain.bmp: no problems found.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.back());
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const test::ProcessResult result = RunInspect(args, Dir.Path());
        EXPECT_EQ(result.ExitStatus, c.ExitStatus);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, "");
    }
}

// An indexed PNG sprite drawn with a transparent entry, whose top-left pixel is opaque red:
// kestrow numbers its colours as they first appear (red, then indices 3, 2 and 1), and check
// names the file's own indices beside kestrow's entries and tells what becomes of the
// transparency. A truecolour picture is refused with a pointer to kestrow-prepare.
TEST_F(InspectProgram, CheckTellsWhatBecomesOfAPngsPaletteAndTransparency) {
    test::IndexedPngFields fields;
    fields.Width = 8;
    fields.Height = 8;
    fields.BitDepth = 8;
    fields.Palette = {
        {255, 0, 0, 255}, {0, 0, 0, 0}, {0x6F, 0x41, 0x20, 255}, {0x6D, 0x60, 0x28, 255}};
    fields.WithTrns = true;
    // Index 1 is the transparent entry. The top row starts with indices 0, 3, 2, so by first
    // appearance red becomes entry 0, index 3 entry 1, index 2 entry 2, and index 1, first met at
    // pixel (3, 0), entry 3.
    fields.Pixels.assign(64, 1);
    fields.Pixels[0] = 0;
    fields.Pixels[1] = 3;
    fields.Pixels[2] = 2;
    test::WriteFileBytes(Dir.File("sprite.png"), test::BuildIndexedPng(fields));
    const test::ProcessResult sprite = RunInspect({"check", "sprite.png"}, Dir.Path());
    EXPECT_EQ(sprite.ExitStatus, 0);
    EXPECT_EQ(sprite.Err, "");
    // 61 = 64 - 3 transparent pixels. Each channel of #6D6028 and #6F4120 rounds to the same one
    // of the four levels, so both become $05.
    EXPECT_EQ(
        sprite.Out,
        "sprite.png: warning: 61 transparent pixels (alpha 0) in 1 cell are not colour 0, the one "
        "colour the console shows as transparent (in sprites): kestrow keeps no opacity, so the "
        "console shows them in their colour. In cell (0, 0), pixel (3, 0) is transparent and "
        "takes entry 3 (#000000, index 1 of the file's own palette). Run kestrow-prepare on the "
        "picture: it gives transparent pixels colour 0.\n"
        "sprite.png: warning: 1 opaque pixel in 1 cell is colour 0 (#FF0000, index 0 of the "
        "file's own palette), which the console shows as transparent in sprites, in a picture "
        "with transparent pixels: in a sprite it vanishes. In cell (0, 0), pixel (0, 0) is "
        "opaque and colour 0. Run kestrow-prepare on the picture: it keeps colour 0 for the "
        "transparent pixels.\n"
        "sprite.png: warning: #6D6028 (entry 1, index 3 of the file's own palette) and #6F4120 "
        "(entry 2, index 2 of the file's own palette) both show as $05 on the Master System, "
        "whose channels have 4 levels (0, 85, 170, 255): the console can't tell them apart. Move "
        "them a level apart, or draw with one of them.\n"
        "sprite.png: 3 warnings.\n");

    // These are 17 distinct reds, 0 to 240 in steps of 15, in a truecolour PNG: one colour more
    // than check accepts.
    std::vector<std::uint8_t> rgba;
    for (int k = 0; k < 17; ++k) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(15 * k), 0, 0, 255});
    }
    SavePngRgba(Dir.File("many.png"), 17, 1, rgba);
    test::ExpectOneLineError(
        RunInspect({"check", "many.png"}, Dir.Path()),
        "kestrow-inspect: Couldn't load 'many.png': Image uses more than 16 colours -- reduce it "
        "to an indexed palette first (this is also why indexed BMP is the recommended input "
        "format). kestrow-prepare does that: it makes a 4-bit BMP of at most 16 console colours, "
        "which kestrow reads.");
}

// An indexed render hands the paint program the console palette in its order and every pixel's
// colour index: read back by libspng's decoder it holds exactly the palette file's colours, and
// kestrow converts it to the very tile, tilemap and palette files it was drawn from (its colours
// first appear in index order, so kestrow numbers them alike).
TEST_F(InspectProgram, IndexedRenderKeepsThePaletteOrderAndTheIndices) {
    // Tile A: entries 0, 1, 2, 3 along its top row, then 1; the right cell is A mirrored.
    IndexedImage art{16, 8, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 85, 170}}, Bytes(128, 1)};
    // The top row has entries 0-3 at x = 0-3 and again at x = 15-12, so the right cell is the left
    // cell mirrored.
    for (std::uint8_t x = 0; x < 4; ++x) {
        art.Pixels[x] = x;
        art.Pixels[15 - x] = x;
    }
    test::WriteFileBytes(Dir.File("art.bmp"), test::BuildBmpOf(art));
    // kestrow converts art.bmp into the tile, tilemap and palette files that the render draws
    // from.
    ASSERT_EQ(test::RunKestrow({"art.bmp", "-savetiles", "t.bin", "-savetilemap", "m.bin",
                                "-savepalette", "p.bin"},
                               Dir.Path())
                  .ExitStatus,
              0);

    // --transparent gives entry 0 alpha 0, as the expected palette shows, while every other entry
    // stays opaque.
    const test::ProcessResult result =
        RunInspect({"render", "--tiles", "t.bin", "--tilemap", "m.bin", "--width", "2", "--palette",
                    "p.bin", "--indexed", "--transparent", "-o", "art.png"},
                   Dir.Path());
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    // There is 1 tile because the right cell was stored as the left cell mirrored.
    EXPECT_EQ(result.Out, "Rendered 1 tile as 16x8 pixels, indexed in 4 colours, to 'art.png'.\n");
    const Bytes png = test::ReadFileBytes(Dir.File("art.png"));
    const std::optional<Picture> picture = ReadIndexedPng(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Palette,
              (std::vector<RgbaColor>{
                  {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 85, 170, 255}}));
    // Every pixel keeps the index it had in art.bmp.
    EXPECT_EQ(picture->Indices, art.Pixels);

    ASSERT_EQ(test::RunKestrow({"art.png", "-savetiles", "t2.bin", "-savetilemap", "m2.bin",
                                "-savepalette", "p2.bin"},
                               Dir.Path())
                  .ExitStatus,
              0);
    // This compares t2.bin with t.bin, m2.bin with m.bin, and p2.bin with p.bin, byte for byte.
    for (const char* name : {"t", "m", "p"}) {
        EXPECT_EQ(test::ReadFileBytes(Dir.File(name + std::string("2.bin"))),
                  test::ReadFileBytes(Dir.File(name + std::string(".bin"))))
            << name;
    }

    // Without a palette file the sheet is in the sixteen greys, all opaque without --transparent.
    ASSERT_EQ(RunInspect({"render", "--tiles", "t.bin", "--indexed", "-o", "sheet.png"}, Dir.Path())
                  .ExitStatus,
              0);
    // With no tilemap and no palette, the one tile is drawn in a palette of 16 greys, 17 × n each.
    const std::optional<Picture> sheet = ReadIndexedPng(test::ReadFileBytes(Dir.File("sheet.png")));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->Palette.size(), 16u);
    for (std::uint8_t n = 0; n < 16; ++n) {
        const auto grey = static_cast<std::uint8_t>(17 * n);
        EXPECT_EQ(sheet->Palette[n], (RgbaColor{grey, grey, grey, 255}));
    }
    // The first 8 indices are the tile's top row: entries 0-3, then 1.
    EXPECT_EQ(std::vector<std::uint8_t>(sheet->Indices.begin(), sheet->Indices.begin() + 8),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 1, 1, 1, 1}));

    // A second reader of the format, where it is installed.
    if (test::RunProgram("sh", {"-c", "command -v pngcheck"}, Dir.Path()).ExitStatus == 0) {
        // pngcheck is run on both renders, and exit status 0 is required.
        for (const char* file : {"art.png", "sheet.png"}) {
            const test::ProcessResult check = test::RunProgram("pngcheck", {file}, Dir.Path());
            EXPECT_EQ(check.ExitStatus, 0) << check.Out << check.Err;
        }
    }
}

// The editable round trip: an indexed render read back by kestrow-prepare --keep-order converts
// to the very files it was drawn from, also when its colours first appear out of index order
// (which kestrow, numbering a PNG's colours as they appear, would renumber), and with a palette
// of fewer than 16 colours as with a full one.
TEST_F(InspectProgram, IndexedRenderComesBackThroughKeepOrderToTheSameFiles) {
    // The test runs once with a 4-entry palette and once with a 16-entry palette.
    for (const std::uint8_t entries : {std::uint8_t{4}, std::uint8_t{16}}) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        const std::filesystem::path folder = Dir.Path() / std::to_string(entries);
        std::filesystem::create_directories(folder / "back");
        IndexedImage art{
            16, 8, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 85, 170}}, Bytes(128, 2)};
        // Entries 4-15 get distinct colours with blue 255: k = 4 gives (0, 0, 255), k = 5 gives
        // (85, 0, 255), and k = 15 gives (255, 170, 255). None of these equals one of the first
        // four.
        for (std::uint8_t k = 4; k < entries; ++k) {
            art.Palette.push_back(Color{static_cast<std::uint8_t>(85 * (k % 4)),
                                        static_cast<std::uint8_t>(85 * (k / 4 - 1)), 255});
        }
        // The left cell's top row reads 3, 2, 1, 0, 3, 2, 1, 0, so colours first appear in reverse
        // index order. Row 4 of the right cell is entry 1, which makes it a different tile from
        // the left one.
        for (std::size_t x = 0; x < 8; ++x) {
            art.Pixels[x] = static_cast<std::uint8_t>(3 - x % 4);
            art.Pixels[64 + 8 + x] = 1;
        }
        test::WriteFileBytes((folder / "art.bmp").string(), test::BuildBmpOf(art));
        const std::vector<std::string> save = {"-savetiles", "t.bin",        "-savetilemap",
                                               "m.bin",      "-savepalette", "p.bin"};
        std::vector<std::string> args = {"art.bmp"};
        args.insert(args.end(), save.begin(), save.end());
        ASSERT_EQ(test::RunKestrow(args, folder).ExitStatus, 0);
        ASSERT_EQ(RunInspect({"render", "--tiles", "t.bin", "--tilemap", "m.bin", "--width", "2",
                              "--palette", "p.bin", "--indexed", "-o", "art.png"},
                             folder)
                      .ExitStatus,
                  0);
        const test::ProcessResult prepared = test::RunProgram(
            KESTROW_PREPARE_BINARY, {"art.png", "-o", "back.bmp", "--keep-order"}, folder);
        ASSERT_EQ(prepared.ExitStatus, 0) << prepared.Err;

        args = {"back.bmp"};
        for (const std::string& word : save) {
            // Option words pass through unchanged, and each output name gets the back/ prefix so
            // the second conversion does not overwrite the first.
            args.push_back(word.front() == '-' ? word : "back/" + word);
        }
        ASSERT_EQ(test::RunKestrow(args, folder).ExitStatus, 0);
        // Each file from the round trip must equal the file the render was drawn from.
        for (const char* name : {"t.bin", "m.bin", "p.bin"}) {
            EXPECT_EQ(test::ReadFileBytes((folder / "back" / name).string()),
                      test::ReadFileBytes((folder / name).string()))
                << name;
        }
    }
}

// kestrow's extraction options mean the same in both programs: the same values are taken, and
// the same mistakes get the same message.
TEST_F(InspectProgram, ReadsTheExtractionOptionsAsKestrowDoes) {
    // This is an 8x8 image of one colour, so only option parsing can fail.
    test::WriteFileBytes(Dir.File("one.bmp"),
                         test::BuildBmpOf(IndexedImage{8, 8, {{0, 0, 0}}, Bytes(64, 0)}));
    // Accepted are a leading space with a plus sign and a negative offset. Refused are trailing
    // text, hex, a trailing space, 2147483648 (one past the largest 32-bit int), an empty value,
    // and a missing value.
    const struct {
        std::vector<std::string> Options;
        std::string Error; // empty when the options are taken
    } cases[] = {
        {{"-tileoffset", " +5"}, ""},
        {{"-tileoffset", "-3", "-sprite8x16", "-noremovedupes", "-nomirror"}, ""},
        {{"-spritepalette", "-infrontofsprites", "-removedupes", "-mirror"}, ""},
        {{"-tileoffset", "12abc"}, "-tileoffset needs an integer, got '12abc'."},
        {{"-tileoffset", "0x10"}, "-tileoffset needs an integer, got '0x10'."},
        {{"-tileoffset", "7 "}, "-tileoffset needs an integer, got '7 '."},
        {{"-tileoffset", "2147483648"}, "-tileoffset needs an integer, got '2147483648'."},
        {{"-tileoffset", ""}, "-tileoffset needs an integer, got ''."},
        {{"-tileoffset"}, "-tileoffset needs a value."},
    };
    for (const auto& c : cases) {
        // The trace names the case by its first and last option.
        SCOPED_TRACE(c.Options.front() + " " + c.Options.back());
        std::vector<std::string> kestrowArgs = {"one.bmp"};
        std::vector<std::string> inspectArgs = {"sizes", "one.bmp"};
        kestrowArgs.insert(kestrowArgs.end(), c.Options.begin(), c.Options.end());
        inspectArgs.insert(inspectArgs.end(), c.Options.begin(), c.Options.end());
        const test::ProcessResult kestrow = test::RunKestrow(kestrowArgs, Dir.Path());
        const test::ProcessResult inspect = RunInspect(inspectArgs, Dir.Path());
        // Both programs must give status 1 exactly when an error is expected.
        EXPECT_EQ(kestrow.ExitStatus, c.Error.empty() ? 0 : 1);
        EXPECT_EQ(inspect.ExitStatus, c.Error.empty() ? 0 : 1);
        EXPECT_EQ(kestrow.Err, c.Error.empty() ? "" : c.Error + "\n");
        // The message is the same, with kestrow-inspect's name in front, while kestrow prints it
        // bare.
        EXPECT_EQ(inspect.Err, c.Error.empty() ? "" : "kestrow-inspect: " + c.Error + "\n");
    }
}

} // namespace
} // namespace kestrow
