// The kestrow-sprites program as a user runs it: its report, the files it writes (expected bytes
// written out from the formats: a tile is 8 rows of 4 bitplane bytes, leftmost pixel in bit 7; a
// frame is (dx, dy, tile) bytes then 0x80, after a little-endian offset per frame), its warnings
// and its refusals, which leave every file as it was.
#include "readback/DecodeOutputs.hpp"
#include "support/ProgramErrors.hpp"
#include "support/SpriteArt.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;

// The program runs with workDir as its working folder. Relative file names in args, and the names
// in its report, are resolved there.
test::ProcessResult RunSprites(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir) {
    return test::RunProgram(KESTROW_SPRITES_BINARY, args, workDir);
}

// Four colours, as indices 0 to 3. The palette file written from them is padded to 16 entries with
// zero bytes.
const std::vector<Color> Colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};

// Two 16x8 frames. Frame 0: colour 1 at its top-left pixel, colour 2 at its bottom-right one.
// Frame 1: colour 3 at columns 3 and 10 of its top row, one sprite apart.
const std::vector<std::string> SheetArt = {
    "1..................3......3.....", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "...............2................",
};

void WriteArt(const std::string& path, const std::vector<std::string>& art,
              const std::vector<Color>& palette = Colours) {
    test::WriteFileBytes(path, test::BuildBmpOf(test::ImageOfArt(art, palette)));
}

// A tile record with one row set.
Bytes Record(std::size_t row, const Bytes& planes) {
    // A tile record is 32 bytes: 8 rows of 4 plane bytes, with row r starting at byte 4r.
    // Record(7, {0, 0x80, 0, 0}) sets plane 1 of the leftmost pixel in the bottom row, which gives
    // colour 2 there.
    Bytes record(32, 0);
    std::copy(planes.begin(), planes.end(), record.begin() + static_cast<std::ptrdiff_t>(4 * row));
    return record;
}

class SpritesProgram : public ::testing::Test {
protected:
    // Each test gets its own fresh scratch folder, so files written by one test never reach
    // another.
    test::ScratchDir Dir;
};

TEST_F(SpritesProgram, WritesTilesPaletteAndTablesWithMirroredFramesSharingTiles) {
    WriteArt(Dir.File("sheet.bmp"), SheetArt);
    const test::ProcessResult run =
        RunSprites({"sheet.bmp", "--frame", "16x8", "--mirror-frames", "--tiles", "tiles.bin",
                    "--palette", "palette.bin", "--metasprites", "frames.bin"},
                   Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The packed layout uses 2 + 1 sprites for the frames and 2 + 1 for their mirrors, which is 6.
    // The grid uses two 8x8 columns for every 16x8 frame, which is 8. Frame 0's two sprites both
    // cover row 0.
    EXPECT_EQ(run.Out,
              "'sheet.bmp': 32x8, 2 frames of 16x8.\n"
              "4 frames (2 mirrored) in 8x8 sprites, packed layout.\n"
              "Sprites per frame: 1 to 2, 6 in all; the grid layout needs 2 to 2, 8 in all.\n"
              "Busiest scanline: 2 sprites, on row 0 of frame 0.\n"
              "Tiles stored: 3, tiles 0-2 of the sprite half.\n"
              "Saved 3 tiles (Uncompressed) to 'tiles.bin'.\n"
              "Saved 16 colours to 'palette.bin'.\n"
              "Saved 4 frames (binary) to 'frames.bin'.\n");
    // Frame 0's sprites at columns 0 and 15 show colour 1 top-left and colour 2 bottom-left;
    // frame 1's one sprite at column 3 shows colour 3 at both ends of its top row. The mirrors
    // need no tile of their own.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("tiles.bin")),
              Concat({Record(0, {0x80, 0, 0, 0}), Record(7, {0, 0x80, 0, 0}),
                      Record(0, {0x81, 0x81, 0, 0})}));
    // The four sheet colours come first, followed by 12 zero bytes that fill the 16 entries.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("palette.bin")),
              Concat({{0x00, 0x3F, 0x03, 0x30}, Bytes(12, 0x00)}));
    // Origins 8,4; the mirrors' origins are 16 - 8 = 8 too.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("frames.bin")),
              (Bytes{0x08, 0x00, 0x0F, 0x00, 0x13, 0x00, 0x1A, 0x00, // offsets
                     0xF8, 0xFC, 0x00, 0x07, 0xFC, 0x01, 0x80,       // -8,-4 tile 0; 7,-4 tile 1
                     0xFB, 0xFC, 0x02, 0x80,                         // -5,-4 tile 2
                     0xF8, 0xFC, 0x01, 0x07, 0xFC, 0x00, 0x80,       // mirror of frame 0
                     0xFD, 0xFC, 0x02, 0x80}));                      // mirror of frame 1
}

TEST_F(SpritesProgram, GridLayoutEightBySixteenAndFirstTile) {
    // Tile numbers count up from 6. With 8x16 sprites, each entry uses a pair of tiles, so 2
    // frames of 2 sprites store tiles 6 to 13.
    WriteArt(Dir.File("sheet.bmp"), SheetArt);
    const test::ProcessResult run =
        RunSprites({"sheet.bmp", "--frame", "16x8", "--layout", "grid", "-sprite8x16",
                    "--first-tile", "6", "--origin", "0,0", "--metasprites", "frames.bin"},
                   Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // The grid layout reports the same 2-to-2 range as its own grid count, because each 16x8 frame
    // already fills both 8x16 columns.
    EXPECT_EQ(run.Out,
              "'sheet.bmp': 32x8, 2 frames of 16x8.\n"
              "2 frames in 8x16 sprites, grid layout.\n"
              "Sprites per frame: 2 to 2, 4 in all; the grid layout needs 2 to 2, 4 in all.\n"
              "Busiest scanline: 2 sprites, on row 0 of frame 0.\n"
              "Tiles stored: 8, tiles 6-13 of the sprite half.\n"
              "Saved 2 frames (binary) to 'frames.bin'.\n");
    // With origin 0,0, the offsets are the sprite columns themselves, 0 and 8, and dy is 0. Each
    // frame's entries take 7 bytes, so frame 1 begins at 4 + 7 = 11.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("frames.bin")),
              (Bytes{0x04, 0x00, 0x0B, 0x00,                   // offsets
                     0x00, 0x00, 0x06, 0x08, 0x00, 0x08, 0x80, // tiles 6-7 and 8-9
                     0x00, 0x00, 0x0A, 0x08, 0x00, 0x0C, 0x80}));
}

TEST_F(SpritesProgram, ReadsFramesAndTagsFromASheetDescription) {
    WriteArt(Dir.File("hero.bmp"), SheetArt);
    // The description cuts the sheet into two frames. "stand" is the top row of the second 16x8
    // cell, where colour 3 sits at columns 3 and 10. "corner" is a 1x1 frame placed at 4,2 of an
    // 8x8 source frame, and the tag spans both frames.
    test::WriteFileBytes(Dir.File("hero.json"), [] {
        const std::string json = R"({"frames": [
            {"filename": "stand", "frame": {"x": 16, "y": 0, "w": 16, "h": 1}},
            {"filename": "corner", "frame": {"x": 0, "y": 0, "w": 1, "h": 1},
             "spriteSourceSize": {"x": 4, "y": 2, "w": 1, "h": 1}, "sourceSize": {"w": 8, "h": 8}}],
            "meta": {"size": {"w": 32, "h": 8},
                     "frameTags": [{"name": "idle loop", "from": 0, "to": 1}]}})";
        return Bytes(json.begin(), json.end());
    }());
    // The output folder is made beforehand, because, as the "nowhere" refusal below shows, the
    // program does not create folders.
    std::filesystem::create_directory(Dir.Path() / "out");
    const test::ProcessResult run = RunSprites(
        {"hero.bmp", "--frames-json", "hero.json", "--metasprites", "out/my-hero.c"}, Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // The stand frame needs one packed sprite but two grid columns, and the corner needs one
    // sprite either way, so the grid count comes to 1 to 2, 3 in all.
    EXPECT_EQ(run.Out,
              "'hero.bmp': 32x8, 2 frames and 1 tag from 'hero.json'.\n"
              "2 frames in 8x8 sprites, packed layout.\n"
              "Sprites per frame: 1 to 1, 2 in all; the grid layout needs 1 to 2, 3 in all.\n"
              "Busiest scanline: 1 sprite, on row 0 of frame 0.\n"
              "Tiles stored: 2, tiles 0-1 of the sprite half.\n"
              "Saved 2 frames (C) to 'out/my-hero.c'.\n"
              "Saved their declarations to 'out/my-hero.h'.\n");
    // The header is named after the .c file and written beside it. The symbol prefix comes from
    // the file stem, with '-' turned into '_'.
    const std::string source = test::ReadFileText(Dir.File("out/my-hero.c"));
    // The stand frame's sprite at column 3 of 16, origin 8,0; the corner pixel sits at 4,2 of
    // its 8x8 frame, origin 4,4.
    EXPECT_NE(source.find("#include \"my-hero.h\"\n"), std::string::npos) << source;
    EXPECT_NE(source.find("my_hero_frame_0[] = {\n    0xFB, 0x00, 0x00,"), std::string::npos);
    EXPECT_NE(source.find("my_hero_frame_1[] = {\n    0x00, 0xFE, 0x01,"), std::string::npos);
    // The tag "idle loop" becomes the suffix idle_loop, and its array has one entry for each frame
    // from 0 to 1.
    EXPECT_NE(source.find("my_hero_anim_idle_loop[2] = {\n    my_hero_frame_0, my_hero_frame_1\n"),
              std::string::npos);
    EXPECT_NE(test::ReadFileText(Dir.File("out/my-hero.h"))
                  .find("#define MY_HERO_ANIM_IDLE_LOOP_LENGTH 2\n"),
              std::string::npos);
}

TEST_F(SpritesProgram, BestWritesTheSameTilesInTheSmallestStream) {
    WriteArt(Dir.File("sheet.bmp"), SheetArt);
    // Both runs use the same sheet and options, except that --best is added for best.aPLib.
    for (const char* name : {"plain.aPLib", "best.aPLib"}) {
        std::vector<std::string> args = {"sheet.bmp", "--frame", "16x8", "--tiles", name};
        if (std::string(name) == "best.aPLib") {
            args.push_back("--best");
        }
        const test::ProcessResult run = RunSprites(args, Dir.Path());
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    }
    const Bytes plain = test::ReadFileBytes(Dir.File("plain.aPLib"));
    const Bytes best = test::ReadFileBytes(Dir.File("best.aPLib"));
    // The streams are compared after decoding, because the two runs may pick different byte
    // sequences for the same tiles.
    EXPECT_EQ(DecodeTilesBin(best, CompressionFormat::ApLib),
              DecodeTilesBin(plain, CompressionFormat::ApLib));
    EXPECT_LE(best.size(), plain.size());
}

TEST_F(SpritesProgram, WarnsOfTooManySpritesOnAScanlineAndStillWrites) {
    // A frame 72 pixels wide, all colour 1, needs 9 side-by-side 8x8 sprites on each of its rows.
    // That is one more than the 8 per scanline the warning names.
    WriteArt(Dir.File("wide.bmp"), std::vector<std::string>(8, std::string(72, '1')));
    const test::ProcessResult run =
        RunSprites({"wide.bmp", "--frame", "72x8", "--metasprites", "wide.s"}, Dir.Path());
    // The warning goes to the error stream, but the run still exits with 0 and writes its file.
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Err, "kestrow-sprites: warning: Frame 0 ('wide.bmp' at 0,0) has 9 sprites on "
                       "its row 0; the console shows 8 on a scanline and drops the rest.\n");
    EXPECT_NE(run.Out.find("Saved 1 frame (assembler) to 'wide.s'.\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Dir.File("wide.s")));
}

TEST_F(SpritesProgram, RefusesBadInputWithOneLineAndWritesNothing) {
    WriteArt(Dir.File("sheet.bmp"), SheetArt);
    std::vector<Color> other = Colours;
    // Only entry 3 differs, so the palette mismatch message can name that entry and both of its
    // colours.
    other[3] = {0, 255, 0};
    WriteArt(Dir.File("other.bmp"), SheetArt, other);
    std::vector<Color> seventeen = Colours;
    // Seventeen palette entries give the image a colour index of 16, which is one past the 0 to 15
    // that sprites can show.
    seventeen.resize(17, Color{9, 9, 9});
    test::WriteFileBytes(Dir.File("deep.bmp"),
                         test::BuildBmpOf(test::ImageOfArt({"1.", ".."}, seventeen)));
    {
        IndexedImage image = test::ImageOfArt({"1.", ".."}, seventeen);
        // Index 16 is placed at pixel 1,0, which is where the colour 16 refusal message points.
        // This write replaces the deep.bmp written just above.
        image.Pixels[1] = 16;
        test::WriteFileBytes(Dir.File("deep.bmp"), test::BuildBmpOf(image));
    }
    // A file holding only '{', which is not valid JSON.
    test::WriteFileBytes(Dir.File("bad.json"), {'{'});
    // small.json describes a 16x8 sheet while sheet.bmp is 32x8. It is used both for that size
    // mismatch and for the cases where it clashes with --frame, with a second sheet, or with the
    // preview name.
    const std::string small = R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}],
                                 "meta": {"size": {"w": 16, "h": 8}}})";
    test::WriteFileBytes(Dir.File("small.json"), Bytes(small.begin(), small.end()));
    // Earlier outputs, which a refused run must leave as they are.
    test::WriteFileBytes(Dir.File("t.bin"), {'o', 'l', 'd'});
    test::WriteFileBytes(Dir.File("m.h"), {'o', 'l', 'd'});

    // This builds a run that would be valid on its own, to which each case adds the one option
    // that makes it refused.
    const auto with = [](std::initializer_list<std::string> extra) {
        std::vector<std::string> args = {"sheet.bmp", "--frame", "16x8", "--tiles", "t.bin"};
        args.insert(args.end(), extra);
        return args;
    };
    const struct {
        std::vector<std::string> Args;
        std::string Message; // a trailing "..." matches any rest of the line
    } cases[] = {
        {{"--frame", "8x8"}, "No sheet given. Try --help."},
        {{"sheet.bmp"}, "Give --frame WxH or --frames-json FILE to cut the sheets into frames."},
        {with({"--frames-json", "small.json"}),
         "--frame and --frames-json both cut the sheets; give one."},
        {{"sheet.bmp", "--frame", "16"},
         "--frame takes the frame's size in pixels, as 16x24, "
         "not '16'."},
        {{"sheet.bmp", "--frame", "0x8"},
         "--frame takes the frame's size in pixels, as 16x24, "
         "not '0x8'."},
        {{"sheet.bmp", "other.bmp", "--frames-json", "small.json"},
         "--frames-json describes one sheet, but 2 sheets are given."},
        {with({"--origin", "8"}), "--origin takes a point in frame pixels, as 8,15, not '8'."},
        {with({"--layout", "tight"}), "--layout takes packed or grid, not 'tight'."},
        {with({"--first-tile", "256"}),
         "--first-tile takes a tile number from 0 to 255, not '256'."},
        {with({"--first-tile", "3", "-sprite8x16"}),
         "--first-tile 3 is odd; 8x16 sprites start at an even tile."},
        {{"sheet.bmp", "--frame", "16x8", "--tiles-format", "zx7"},
         "--tiles-format is given without --tiles."},
        {with({"--palette-format", "gg"}), "--palette-format is given without --palette."},
        {with({"--palette", "p.bin", "--palette-format", "cl123"}),
         "Unknown palette file format 'cl123' (use sms or gg)."},
        {{"sheet.bmp", "--frame", "16x8", "--tiles", "t.dat"},
         "Can't tell the format of 't.dat' from its extension; give --tiles-format."},
        {with({"--tiles-format", "stm"}), "STM doesn't hold tile data ('t.bin')."},
        {with({"--metasprites", "m.txt"}),
         "Can't tell the form of 'm.txt' from its extension: .c, .s, .asm, .inc or .bin."},
        {with({"--metasprites", "m.c", "--name", "9lives"}),
         "--name '9lives' is no identifier: letters, digits and _, not starting with a digit."},
        {with({"--mirror"}), "The following argument was not expected: --mirror"},
        {with({"-nomirror"}), "The following argument was not expected: -nomirror"},
        {{"sheet.bmp", "--frame", "24x8"},
         "'sheet.bmp' is 32x8 pixels, which is not a whole number of 24x8 frames."},
        {with({"other.bmp"}),
         "The palette of 'other.bmp' differs from that of 'sheet.bmp' at entry 3: (0,255,0) "
         "against (0,0,255). All images must share one palette."},
        {with({"missing.bmp"}), "Couldn't load 'missing.bmp': ..."},
        {{"deep.bmp", "--frame", "2x2"},
         "Frame 0 ('deep.bmp' at 0,0) has colour 16 at 1,0 of 'deep.bmp'; sprites show colours "
         "0-15 only."},
        {with({"--origin", "200,0"}),
         "Frame 0 ('sheet.bmp' at 0,0) needs a sprite at -200,0 from its origin 200,0, but a "
         "table entry holds offsets of -127 to 127 only."},
        {with({"--first-tile", "254"}),
         "Frame 1 ('sheet.bmp' at 16,0) needs tile 256, past the 256 tiles of the sprite half "
         "(the tiles start at 254)."},
        {{"sheet.bmp", "--frames-json", "bad.json"}, "Couldn't read 'bad.json': Not JSON: ..."},
        {{"sheet.bmp", "--frames-json", "small.json"},
         "'small.json' describes a sheet of 16x8 pixels, but 'sheet.bmp' is 32x8."},
        {{"sheet.bmp", "--frame", "16x8", "--tiles", "sheet.bmp", "--tiles-format", "raw"},
         "'sheet.bmp' is named twice: as a sheet and as the tile file."},
        {{"sheet.bmp", "--frames-json", "small.json", "--preview", "./small.json"},
         "'./small.json' is named twice: as the frame description and as the preview."},
        {with({"--palette", "m.h", "--metasprites", "m.c"}),
         "'m.h' is named twice: as the palette file and as the metasprite header."},
        {with({"--preview", "nowhere/p.png"}),
         "Can't write 'nowhere/p.png': there is no folder 'nowhere'."},
    };
    // The snapshot is taken after every input and earlier output has been written. Each refused
    // run is compared against it, so any file created, deleted or changed by a refused run fails
    // the test.
    const std::map<std::string, Bytes> before = test::FolderContents(Dir.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(test::JoinArguments(c.Args));
        // Every expected message carries the program's name as a prefix.
        test::ExpectOneLineError(RunSprites(c.Args, Dir.Path()), "kestrow-sprites: " + c.Message);
        EXPECT_TRUE(test::FolderContents(Dir.Path()) == before)
            << "a refused run changed the folder";
    }
}

TEST_F(SpritesProgram, PrintsHelpAndVersion) {
    const test::ProcessResult help = RunSprites({"--help"}, Dir.Path());
    EXPECT_EQ(help.ExitStatus, 0);
    EXPECT_EQ(help.Err, "");
    // Using rfind with a start position of 0 only looks for a match at position 0, so this checks
    // that the usage line begins the help text.
    EXPECT_EQ(help.Out.rfind("Usage: kestrow-sprites SHEET... (--frame WxH | --frames-json FILE) "
                             "[options]\n",
                             0),
              0u);
    for (const char* option :
         {"--frame WxH", "--frames-json FILE", "--origin X,Y", "--mirror-frames", "-sprite8x16",
          "--layout packed|grid", "--first-tile N", "--tiles FILE", "--tiles-format F", "--best",
          "--palette FILE", "--palette-format F", "--metasprites FILE", "--name NAME",
          "--preview FILE", "--version", "Exit status"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    }
    // -h must print exactly the same text as --help.
    EXPECT_EQ(RunSprites({"-h"}, Dir.Path()).Out, help.Out);
    const test::ProcessResult version = RunSprites({"--version"}, Dir.Path());
    EXPECT_EQ(version.ExitStatus, 0);
    // The version line is the program name and the build's KESTROW_VERSION, followed by a newline.
    EXPECT_EQ(version.Out, std::string("kestrow-sprites ") + KESTROW_VERSION + "\n");
}

} // namespace
} // namespace kestrow
