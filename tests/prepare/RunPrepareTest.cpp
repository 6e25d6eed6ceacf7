// The kestrow-prepare program as a user runs it, and kestrow reading what it writes.
#include "image/BmpReader.hpp"
#include "image/Picture.hpp"
#include "output/PngWriter.hpp"
#include "quantise/Oklab.hpp"
#include "support/PngFiles.hpp"
#include "support/ProgramErrors.hpp"
#include "support/TestFiles.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;

// Runs the built kestrow-prepare with workDir as its working directory, so relative names in args
// are found in the scratch directory.
test::ProcessResult RunPrepare(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir) {
    return test::RunProgram(KESTROW_PREPARE_BINARY, args, workDir);
}

// Each test gets a fresh scratch directory whose in.png, black then white at 2x1, is the default
// input for many cases.
class PrepareProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Two pixels: black, then white.
        SavePngRgba(Dir.File("in.png"), 2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    }

    // Names are looked up relative to the scratch directory, the same way the programs see them.
    bool Exists(const std::string& name) const { return std::filesystem::exists(Dir.File(name)); }

    // The palette file kestrow saves for a BMP: one Master System byte per entry.
    Bytes KestrowPalette(const std::string& bmp) {
        // Each call overwrites p.bin and returns its own copy of the bytes, so two calls in one
        // expression compare two separate palettes.
        const test::ProcessResult run =
            test::RunKestrow({bmp, "-savepalette", "p.bin"}, Dir.Path());
        // This is EXPECT rather than ASSERT because gtest's fatal asserts only compile in
        // functions that return void.
        EXPECT_EQ(run.ExitStatus, 0) << run.Err;
        return test::ReadFileBytes(Dir.File("p.bin"));
    }

    // The member is built before SetUp runs, so in.png goes into a directory that already exists.
    test::ScratchDir Dir;
};

TEST_F(PrepareProgram, ReportsEachMistakeOnOneLineWithStatus1AndWritesNothing) {
    // Builds 17 lines of six hex digits, from 000000 through 000016 (k = 3 gives 000003, k = 12
    // gives 000012). That is one colour more than the 16 allowed.
    std::string seventeen;
    for (int k = 0; k < 17; ++k) {
        seventeen += "0000" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\n";
    }
    test::WriteFileBytes(Dir.File("many.hex"), Bytes(seventeen.begin(), seventeen.end()));
    // A single black colour in 7 bytes. Its size is checked after every case to show that no
    // failed run wrote over it.
    test::WriteFileBytes(Dir.File("game.hex"), {'0', '0', '0', '0', '0', '0', '\n'});
    // The links point in-link.png at in.png and pal-link.bmp at game.hex, so the same-file cases
    // can only be caught by resolving the files, not by comparing names.
    test::LinkToFile("in.png", Dir.File("in-link.png"));
    test::LinkToFile("game.hex", Dir.File("pal-link.bmp"));
    // A snapshot of the input, used to show that no case, including those through in-link.png,
    // changes it.
    const Bytes picture = test::ReadFileBytes(Dir.File("in.png"));
    // Each row gives the arguments and the expected stderr text after the 'kestrow-prepare: '
    // prefix. Every row must fail before writing anything, and all rows share one directory.
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"in.png", "-o", "out.bmp", "--console", "nes"}, "--console takes sms or gg, not 'nes'."},
        {{"in.png", "-o", "out.bmp", "--colours", "17"},
         "--colours takes a whole number from 1 to 16, not '17'."},
        {{"in.png", "-o", "out.bmp", "--colours", "two"},
         "--colours takes a whole number from 1 to 16, not 'two'."},
        {{"in.png", "-o", "out.bmp", "--transparent", "pink"},
         "--transparent takes auto, none or a colour #RRGGBB, not 'pink'."},
        {{"in.png", "-o", "out.bmp", "--dither", "fs"},
         "--dither takes none, ordered or diffusion, not 'fs'."},
        {{"in.png", "-o", "out.bmp", "--palette-format", "gg"},
         "--palette-format is given without --palette."},
        {{"in.png", "-o", "out.bmp", "--palette", "p.bin", "--palette-format", "cl123"},
         "--palette-format takes sms or gg, not 'cl123'."},
        {{"in.png", "-o", "out.bmp", "--palette", "none.pal"},
         "Couldn't open file: none.pal (No such file or directory)"},
        {{"in.png", "-o", "out.bmp", "--palette", "many.hex"},
         "The palette file holds 17 colours, more than the 16 allowed."},
        {{"none.png", "-o", "out.bmp"},
         "Couldn't load 'none.png': Couldn't open file: none.png (No such file or directory)"},
        {{"in.png", "-o", "out.bmp", "--colours", "1", "--transparent", "#000000"},
         "--colours 1 leaves no colour for the opaque pixels: colour 0 is the transparent one."},
        {{"in.png", "-o", "missing/out.bmp", "--preview", "preview.png"},
         "Couldn't open file for writing: missing/out.bmp (No such file or directory)"},
        {{"in.png", "-o", KESTROW_FULL_DEVICE, "--preview", "preview.png"},
         "Couldn't write file: " KESTROW_FULL_DEVICE " (No space left on device)"},
        // An output named for another kind of picture, or that is one of the files read.
        {{"in.png", "-o", "in.png"},
         "-o 'in.png' ends in .png, but the picture kestrow-prepare writes is a BMP: name it "
         "'in.bmp'."},
        {{"in.png", "-o", "out.bmp", "--preview", "preview.bmp"},
         "--preview 'preview.bmp' ends in .bmp, but the preview is a PNG: name it 'preview.png'."},
        {{"in.png", "-o", "out.bmp", "--preview", "./in.png"},
         "'./in.png' is named twice: as the input picture and as the preview."},
        {{"in.png", "-o", "out.bmp", "--preview", "in-link.png"},
         "'in-link.png' is the same file as 'in.png': the preview would overwrite the input "
         "picture."},
        {{"in.png", "-o", "pal-link.bmp", "--palette", "game.hex"},
         "'pal-link.bmp' is the same file as 'game.hex': the output BMP would overwrite the "
         "palette file."},
        // The 4 is taken for a second picture.
        {{"in.png", "-o", "out.bmp", "--colors", "4"},
         "The following argument was not expected: --colors. Did you mean --colours?"},
        // Several pictures, --keep-order and --save-palette.
        {{"in.png", "game.hex", "-o", "out.bmp"},
         "-o 'out.bmp' names one file for 2 pictures; put {name} where each picture's name goes, "
         "e.g. out/{name}.bmp."},
        {{"in.png", "in.png", "-o", "{name}.bmp"},
         "'in.png' and 'in.png' have the same name 'in', so both BMPs would be 'in.bmp'."},
        {{"in.png", "sub/in.png", "-o", "x/{name}.bmp", "--preview", "{name}.png"},
         "'in.png' and 'sub/in.png' have the same name 'in', so both BMPs would be 'x/in.bmp'."},
        {{"in.png", "pal-link.bmp", "-o", "{name}.bmp"},
         "'pal-link.bmp' is named twice: as an input picture and as the output BMP of "
         "'pal-link.bmp'."},
        {{"in.png", "none.png", "-o", "{name}-out.bmp", "--preview", "preview.png"},
         "--preview 'preview.png' names one file for 2 pictures; put {name} where each "
         "picture's name goes, e.g. {name}-preview.png."},
        {{"in.png", "none.png", "-o", "{name}-out.bmp"},
         "Couldn't load 'none.png': Couldn't open file: none.png (No such file or directory)"},
        {{"in.png", "-o", "out.bmp", "--save-palette", "p.txt"},
         "--save-palette 'p.txt' doesn't name a palette file kestrow-prepare writes: end it in "
         ".pal, .gpl, .hex, .act or .bin."},
        {{"in.png", "-o", "out.bmp", "--save-palette", "game.hex", "--palette", "game.hex"},
         "'game.hex' is named twice: as the palette file and as the saved palette."},
        {{"in.png", "-o", "out.bmp", "--keep-order", "--palette", "game.hex"},
         "--keep-order keeps the pictures' own palette entries, so it takes no --palette file: "
         "give one or the other."},
        {{"in.png", "-o", "out.bmp", "--keep-order", "--colours", "16"},
         "--keep-order keeps every entry the pictures use (up to 32), so it takes no --colours."},
        {{"in.png", "-o", "out.bmp", "--keep-order", "--transparent", "#000000"},
         "--keep-order keeps every entry at its index, so --transparent can't move a colour to "
         "entry 0: give auto or none, or move the colour to entry 0 in the paint program."},
        {{"in.png", "-o", "out.bmp", "--keep-order"},
         "--keep-order keeps an indexed picture's entries, but 'in.png' has no palette: save it "
         "as an indexed PNG or a BMP of 1, 4 or 8 bits."},
    };
    // The rows run in order in one directory, so a file left behind by one failing row would also
    // break the absence checks of every row after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        test::ExpectOneLineError(RunPrepare(c.Args, Dir.Path()), "kestrow-prepare: " + c.Message);
        // out.bmp, preview.png, in-out.bmp (from {name}-out.bmp with in.png) and in.bmp (from
        // {name}.bmp) are every output a row could produce here.
        EXPECT_FALSE(Exists("out.bmp"));
        EXPECT_FALSE(Exists("preview.png"));
        EXPECT_FALSE(Exists("in-out.bmp"));
        EXPECT_FALSE(Exists("in.bmp"));
        EXPECT_EQ(test::ReadFileBytes(Dir.File("in.png")), picture);
        EXPECT_EQ(test::ReadFileBytes(Dir.File("game.hex")).size(), 7u);
    }
    // The option library's own refusals keep the same one-line form.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"in.png"}, {"in.png", "-o", "out.bmp", "--sharpen"}}) {
        // No arguments, a missing -o, and an unknown option are refused by the option library. Its
        // wording is not fixed, so only the status, the prefix and a single line are checked.
        const test::ProcessResult run = RunPrepare(args, Dir.Path());
        EXPECT_EQ(run.ExitStatus, 1);
        // rfind from position 0 only matches at the start of the string, so this checks that the
        // text starts with the prefix.
        EXPECT_EQ(run.Err.rfind("kestrow-prepare: ", 0), 0u) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

TEST_F(PrepareProgram, HelpAndVersion) {
    const test::ProcessResult help = RunPrepare({"--help"}, Dir.Path());
    EXPECT_EQ(help.ExitStatus, 0);
    // The last phrase is text from the help body, not an option name, so the test checks more than
    // the option list.
    for (const char* text : {"--console", "--palette", "--colours", "--transparent", "--dither",
                             "--preview", "give --colours N below its"}) {
        EXPECT_NE(help.Out.find(text), std::string::npos) << text;
    }
    const test::ProcessResult version = RunPrepare({"--version"}, Dir.Path());
    EXPECT_EQ(version.ExitStatus, 0);
    // A starts-with test: the version line begins with the program name and a space.
    EXPECT_EQ(version.Out.rfind("kestrow-prepare ", 0), 0u);
}

TEST_F(PrepareProgram, AnIndexedPngKeepsItsPaletteOrderThroughKestrow) {
    // Entry 3 is drawn first and entry 0 last, so numbering by first appearance would reverse
    // the palette; kestrow must see entry n as colour n.
    test::IndexedPngFields fields;
    fields.Width = 8;
    fields.Height = 8;
    fields.BitDepth = 4;
    fields.Palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Pixel i takes entry 3 - i / 16. Pixels 0-15 use entry 3, 16-31 entry 2, 32-47 entry 1 and
    // 48-63 entry 0, which is two 8-pixel rows each.
    for (int i = 0; i < 64; ++i) {
        fields.Pixels.push_back(static_cast<std::uint8_t>(3 - i / 16));
    }
    test::WriteFileBytes(Dir.File("art.png"), test::BuildIndexedPng(fields));
    // No --palette is given, so the palette comes from the indexed PNG itself.
    const test::ProcessResult run = RunPrepare({"art.png", "-o", "art.bmp"}, Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out, "Wrote 'art.bmp': 8x8, 4 colours at the picture's own palette entries, "
                       "mean error 0.00; no two source colours became one console colour.\n");
    // --BBGGRR: black, red, green, blue, then black padding.
    Bytes expected = {0x00, 0x03, 0x0C, 0x30};
    // kestrow saves 16 entries, so the four colours are followed by twelve black bytes.
    expected.resize(16, 0x00);
    EXPECT_EQ(KestrowPalette("art.bmp"), expected);
    const std::optional<IndexedImage> bmp =
        ReadIndexedBmp(test::ReadFileBytes(Dir.File("art.bmp")));
    ASSERT_TRUE(bmp);
    // The pixel indices come through unchanged, which shows that entry n of the PNG stayed entry n
    // in the BMP.
    EXPECT_EQ(bmp->Pixels, fields.Pixels);
}

TEST_F(PrepareProgram, EachPaletteFileFormatGivesItsOrder) {
    // Blue, black, red: the order to keep. The picture shows them red first.
    SavePngRgba(Dir.File("art.png"), 3, 1, {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255});
    // JASC layout: header, version, colour count, then one 'R G B' line per colour.
    std::string jasc = "JASC-PAL\n0100\n3\n0 0 255\n0 0 0\n255 0 0\n";
    std::string gimp = "GIMP Palette\nName: x\n0 0 255 blue\n0 0 0 black\n255 0 0 red\n";
    std::string hex = "0000FF\n000000\nFF0000\n";
    // An ACT file is 256 RGB triples in 768 bytes, then a big-endian count and a transparent
    // index. act[2] makes entry 0 blue, entry 1 stays black, act[6] makes entry 2 red, and
    // act[769] sets the count to 3.
    Bytes act(772, 0);
    act[2] = 255;
    act[6] = 255;
    act[769] = 3;
    test::WriteFileBytes(Dir.File("p.pal"), Bytes(jasc.begin(), jasc.end()));
    test::WriteFileBytes(Dir.File("p.gpl"), Bytes(gimp.begin(), gimp.end()));
    test::WriteFileBytes(Dir.File("p.hex"), Bytes(hex.begin(), hex.end()));
    test::WriteFileBytes(Dir.File("p.act"), act);
    // No count: the three colours, then black padding.
    act.resize(768);
    test::WriteFileBytes(Dir.File("padded.act"), act);
    // RIFF palette: a data chunk of version 3.0, 3 colours of red, green, blue and flags.
    test::WriteFileBytes(Dir.File("riff.pal"), {'R', 'I', 'F', 'F', 28, 0, 0, 0, 'P', 'A', 'L', ' ',
                                                'd', 'a', 't', 'a', 16, 0, 0, 0, 0,   3,   3,   0,
                                                0,   0,   255, 0,   0,  0, 0, 0, 255, 0,   0,   0});
    // --BBGGRR bytes: $30 is blue 3, $00 is black and $03 is red 3.
    test::WriteFileBytes(Dir.File("p.sms"), {0x30, 0x00, 0x03});
    // Little-endian Game Gear words: $0F00 is blue 15, $0000 is black and $000F is red 15.
    test::WriteFileBytes(Dir.File("p.gg"), {0x00, 0x0F, 0x00, 0x00, 0x0F, 0x00});
    // Every format gives blue, black, red, which are the same three Master System bytes padded to
    // 16.
    Bytes expected = {0x30, 0x00, 0x03};
    expected.resize(16, 0x00);
    const struct {
        std::vector<std::string> Palette;
        std::string Warning;
    } cases[] = {
        {{"--palette", "p.pal"}, ""},
        {{"--palette", "riff.pal"}, ""},
        {{"--palette", "p.gpl"}, ""},
        {{"--palette", "p.hex"}, ""},
        {{"--palette", "p.act"}, ""},
        {{"--palette", "padded.act"},
         "kestrow-prepare: warning: 'padded.act' holds 256 entries and no colour count: took its "
         "first 3 colours, the other 253 entries being black padding.\n"},
        {{"--palette", "p.sms", "--palette-format", "sms"}, ""},
        {{"--palette", "p.gg", "--palette-format", "gg"}, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Palette[1]);
        std::vector<std::string> args = {"art.png", "-o", "art.bmp"};
        args.insert(args.end(), c.Palette.begin(), c.Palette.end());
        const test::ProcessResult run = RunPrepare(args, Dir.Path());
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
        // stderr must match exactly: it is empty for every row except padded.act.
        EXPECT_EQ(run.Err, c.Warning);
        EXPECT_EQ(KestrowPalette("art.bmp"), expected);
        const std::optional<IndexedImage> bmp =
            ReadIndexedBmp(test::ReadFileBytes(Dir.File("art.bmp")));
        ASSERT_TRUE(bmp);
        // The picture is red, blue, black, and the palette is blue 0, black 1, red 2, so the
        // pixels are 2, 0, 1.
        EXPECT_EQ(bmp->Pixels, (std::vector<std::uint8_t>{2, 0, 1}));
    }
}

TEST_F(PrepareProgram, ASpritesTransparentPixelsAreColour0) {
    // Transparent, red, half-transparent (alpha 100), blue, then opaque black: the black must
    // not take colour 0.
    SavePngRgba(Dir.File("sprite.png"), 5, 1,
                {9, 9, 9, 0, 255, 0, 0, 255, 0, 255, 0, 100, 0, 0, 255, 255, 0, 0, 0, 255});
    const test::ProcessResult run =
        RunPrepare({"sprite.png", "-o", "sprite.bmp", "--preview", "preview.png"}, Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    const std::optional<IndexedImage> bmp =
        ReadIndexedBmp(test::ReadFileBytes(Dir.File("sprite.bmp")));
    ASSERT_TRUE(bmp);
    // The alpha-0 pixel and the alpha-100 pixel both become 0. Red, blue and black take 1, 2 and
    // 3, with opaque black moved off entry 0.
    EXPECT_EQ(bmp->Pixels, (std::vector<std::uint8_t>{0, 1, 0, 2, 3}));
    EXPECT_EQ(bmp->Palette[3], (Color{0, 0, 0}));
    // The preview covers whole tiles: 8x8 pixels.
    const Picture preview = LoadPicture(Dir.File("preview.png"));
    EXPECT_EQ(preview.Width, 8);
    EXPECT_EQ(preview.Height, 8);
}

// Red 170 and red 160 both round to Master System level 2, which is shown as #AA0000 (2 * 85 =
// 170), so they merge.
TEST_F(PrepareProgram, ReportsTheMergedColoursAndTheMeanError) {
    // Two reds that the console shows as one, and blue.
    SavePngRgba(Dir.File("art.png"), 3, 1, {170, 0, 0, 255, 0, 0, 255, 255, 160, 0, 0, 255});
    const test::ProcessResult run = RunPrepare({"art.png", "-o", "art.bmp"}, Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    char error[16];
    // Only the 160-red pixel differs from what the console shows. The mean error is 100 times its
    // Oklab distance from #AA0000, divided over all 3 pixels.
    std::snprintf(error, sizeof error, "%.2f",
                  100 * Distance(ToOklab({160, 0, 0}), ToOklab({170, 0, 0})) / 3);
    EXPECT_EQ(run.Out, std::string("Wrote 'art.bmp': 3x1, 2 colours rounded for the Master System, "
                                   "mean error ") +
                           error + "; #AA0000 (1 px) + #A00000 (1 px) -> #AA0000.\n");
}

TEST_F(PrepareProgram, SeveralPicturesGetOnePaletteAndAFileEach) {
    // Red and blue in the first picture, green and red in the second: one palette of the three,
    // in order of first appearance.
    SavePngRgba(Dir.File("a.png"), 2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    SavePngRgba(Dir.File("b.png"), 2, 1, {0, 255, 0, 255, 255, 0, 0, 255});
    // The output folder is made first, because kestrow-prepare does not create missing folders, as
    // the missing/out.bmp row shows.
    std::filesystem::create_directory(Dir.File("out"));
    const test::ProcessResult run =
        RunPrepare({"a.png", "b.png", "-o", "out/{name}.bmp", "--preview", "out/{name}.png",
                    "--save-palette", "game.bin"},
                   Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // 'Saved 16 colours' counts the black padding after the three colours used.
    EXPECT_EQ(run.Out,
              "Wrote 'out/a.bmp': 2x1, 2 colours rounded for the Master System, mean error 0.00; "
              "no two source colours became one console colour.\n"
              "Wrote 'out/b.bmp': 2x1, 2 colours rounded for the Master System, mean error 0.00; "
              "no two source colours became one console colour.\n"
              "One palette for 2 pictures: 3 colours rounded for the Master System: #FF0000 "
              "#0000FF #00FF00.\n"
              "Saved 16 colours to 'game.bin'.\n");
    // --BBGGRR: red, blue, green, then black padding: the same in both BMPs and the saved file.
    Bytes expected = {0x03, 0x30, 0x0C};
    expected.resize(16, 0x00);
    EXPECT_EQ(KestrowPalette("out/a.bmp"), expected);
    EXPECT_EQ(KestrowPalette("out/b.bmp"), expected);
    // The saved .bin file holds the same Master System bytes kestrow writes for either BMP.
    EXPECT_EQ(test::ReadFileBytes(Dir.File("game.bin")), expected);
    const std::optional<IndexedImage> b =
        ReadIndexedBmp(test::ReadFileBytes(Dir.File("out/b.bmp")));
    ASSERT_TRUE(b);
    // b.png is green then red, which are entries 2 and 0 of the shared palette red, blue, green.
    EXPECT_EQ(b->Pixels, (std::vector<std::uint8_t>{2, 0}));
    EXPECT_TRUE(Exists("out/a.png"));
    EXPECT_TRUE(Exists("out/b.png"));
}

TEST_F(PrepareProgram, IndexedPicturesInAnotherOrderAreMovedToTheFirstOnes) {
    test::IndexedPngFields first;
    first.Width = 2;
    first.Palette = {{0, 0, 0, 255}, {255, 0, 0, 255}};
    first.Pixels = {0, 1};
    test::IndexedPngFields second = first;
    // The same two colours in swapped entries, and the pixels {0, 1} copied from first now show
    // red then black.
    second.Palette = {{255, 0, 0, 255}, {0, 0, 0, 255}};
    test::WriteFileBytes(Dir.File("a.png"), test::BuildIndexedPng(first));
    test::WriteFileBytes(Dir.File("b.png"), test::BuildIndexedPng(second));
    const test::ProcessResult run = RunPrepare({"a.png", "b.png", "-o", "{name}.bmp"}, Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "Wrote 'a.bmp': 2x1, 2 colours at the picture's own palette entries, mean error "
              "0.00; no two source colours became one console colour.\n"
              "Wrote 'b.bmp': 2x1, 2 colours moved to the first picture's palette entries, mean "
              "error 0.00; no two source colours became one console colour.\n"
              "One palette for 2 pictures: 2 colours at the pictures' own palette entries: "
              "#000000 #FF0000.\n");
    const std::optional<IndexedImage> b = ReadIndexedBmp(test::ReadFileBytes(Dir.File("b.bmp")));
    ASSERT_TRUE(b);
    // In a.bmp's entries red is 1 and black is 0, so b.png's red, black becomes 1, 0.
    EXPECT_EQ(b->Pixels, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(KestrowPalette("a.bmp"), KestrowPalette("b.bmp"));
}

TEST_F(PrepareProgram, KeepOrderWritesASpritePaletteAsAn8BitBmpOf32Entries) {
    // Entries 0, 16 and 17 in use; entry 1 holds a colour no pixel shows.
    test::IndexedPngFields fields;
    fields.Width = 3;
    // Eighteen entries are used, so the palette goes past 16. Entries 2-15 stay black, and entry 1
    // is white even though no pixel uses it.
    fields.Palette.assign(18, {0, 0, 0, 255});
    fields.Palette[1] = {255, 255, 255, 255};
    fields.Palette[16] = {255, 0, 0, 255};
    fields.Palette[17] = {0, 0, 255, 255};
    fields.Pixels = {16, 0, 17};
    test::WriteFileBytes(Dir.File("hero.png"), test::BuildIndexedPng(fields));
    const test::ProcessResult run =
        RunPrepare({"hero.png", "-o", "hero.bmp", "--keep-order", "--save-palette", "hero.act"},
                   Dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    const Bytes bmp = test::ReadFileBytes(Dir.File("hero.bmp"));
    ASSERT_GT(bmp.size(), 50u);
    // In a BMP with a 40-byte info header, byte 28 is the bit count and byte 46 is the number of
    // palette entries used. A 4-bit BMP could not hold 32 entries.
    EXPECT_EQ(bmp[28], 8); // bits per pixel
    EXPECT_EQ(bmp[46], 32); // palette entries
    // --BBGGRR for 32 entries: black, white, black..., red at 16, blue at 17, black after.
    Bytes expected(32, 0x00);
    expected[1] = 0x3F;
    expected[16] = 0x03;
    expected[17] = 0x30;
    EXPECT_EQ(KestrowPalette("hero.bmp"), expected);
    const std::optional<IndexedImage> read = ReadIndexedBmp(bmp);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Pixels, fields.Pixels);
    // The Photoshop table: 32 colours, no transparent entry.
    const Bytes act = test::ReadFileBytes(Dir.File("hero.act"));
    ASSERT_EQ(act.size(), 772u);
    // Entries 16 and 17 start at byte 16 * 3 = 48: red, then blue.
    EXPECT_EQ(Bytes(act.begin() + 48, act.begin() + 54), (Bytes{255, 0, 0, 0, 0, 255}));
    // The big-endian count 32 is followed by $FFFF as the transparent index.
    EXPECT_EQ(Bytes(act.begin() + 768, act.end()), (Bytes{0, 32, 0xFF, 0xFF}));
}

} // namespace
} // namespace kestrow
