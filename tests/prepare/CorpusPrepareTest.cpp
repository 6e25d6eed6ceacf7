// Every homebrew image of the corpus goes through kestrow-prepare and kestrow, and what
// kestrow-inspect renders from kestrow's files is the preview, pixel for pixel. The corpus lives
// outside the repository; without it this test skips.
#include "image/Picture.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"
#include "support/CorpusTable.hpp"
#include "support/TestFiles.hpp"
#include "tiles/TileSet.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

// kestrow refuses a tilemap that names more tiles than its 9-bit field holds; its tiles and
// palette are saved all the same.
constexpr char TileLimitMessage[] = "Couldn't save tilemap: Tile index 512 + offset 0 = 512";

// The loop reuses one scratch directory, so each image overwrites art.bmp, preview.png, t.bin,
// m.bin and p.bin from the one before. An ASSERT failure ends the whole test at the first image
// that fails, and SCOPED_TRACE names that image's path.
TEST(CorpusPrepare, EveryImageConvertsAndRendersAsItsPreview) {
    const std::filesystem::path folder = test::HomebrewFolder();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    test::ScratchDir dir;
    // Counts the images that reached the pixel comparison, so a corpus folder that exists but
    // holds no files is reported as a skip rather than a pass.
    int checked = 0;
    // The walk goes into subfolders. Directories and other entries that are not regular files are
    // passed over below; every regular file found is given to kestrow-prepare.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const test::ProcessResult prepare =
            test::RunProgram(KESTROW_PREPARE_BINARY,
                             {path, "-o", "art.bmp", "--preview", "preview.png"}, dir.Path());
        ASSERT_EQ(prepare.ExitStatus, 0) << prepare.Err;
        // kestrow's exit status is not asserted here. A nonzero status is accepted below only when
        // stderr holds the tile-limit refusal, which still leaves t.bin and p.bin to draw from.
        const test::ProcessResult kestrow = test::RunKestrow(
            {"art.bmp", "-savetiles", "t.bin", "-savetilemap", "m.bin", "-savepalette", "p.bin"},
            dir.Path());
        // Reloading the BMP kestrow-prepare wrote gives the width that the tilemap layout needs,
        // and in the fallback branch the pixels to extract tiles from.
        const IndexedImage bmp = LoadImage(dir.File("art.bmp"), 16);
        // Rounds up to whole 8-pixel cells: a 250-pixel-wide BMP gives (250 + 7) / 8 = 32 cells
        // per tilemap row for kestrow-inspect.
        const std::int32_t cellsWide = (bmp.Width + 7) / 8;
        Picture render;
        if (kestrow.ExitStatus == 0) {
            const test::ProcessResult inspect = test::RunProgram(
                KESTROW_INSPECT_BINARY,
                {"render", "--tiles", "t.bin", "--tilemap", "m.bin", "--width",
                 std::to_string(cellsWide), "--palette", "p.bin", "-o", "render.png"},
                dir.Path());
            ASSERT_EQ(inspect.ExitStatus, 0) << inspect.Err;
            render = LoadPicture(dir.File("render.png"));
        } else {
            // Too many tiles for a tilemap word: the saved tiles and palette are drawn by the
            // tilemap kept in memory instead.
            ASSERT_NE(kestrow.Err.find(TileLimitMessage), std::string::npos) << kestrow.Err;
            // This tilemap is drawn with the tiles kestrow saved in t.bin, so these flags must
            // choose the same tiles kestrow did; otherwise its indices would point at other tiles.
            const TileSet tileSet = ExtractTiles(bmp, true, true, false, false, false);
            // The tiles are decoded as uncompressed and the palette as Master System bytes, which
            // are the forms kestrow saved with the arguments given above.
            const IndexedImage drawn = RenderTilemap(
                DecodeTilesBin(test::ReadFileBytes(dir.File("t.bin")),
                               CompressionFormat::Uncompressed),
                tileSet.Tilemap, tileSet.TilesWide,
                DecodePaletteBin(test::ReadFileBytes(dir.File("p.bin")), PaletteFormat::Sms), {});
            // The indexed drawing is turned into opaque RGBA, so both branches leave a Picture
            // that is compared with the preview in the same way.
            render.Width = drawn.Width;
            render.Height = drawn.Height;
            for (const std::uint8_t index : drawn.Pixels) {
                const Color& colour = drawn.Palette[index];
                render.Pixels.push_back(RgbaColor{colour.R, colour.G, colour.B, 255});
            }
        }
        const Picture preview = LoadPicture(dir.File("preview.png"));
        ASSERT_EQ(render.Width, preview.Width);
        ASSERT_EQ(render.Height, preview.Height);
        // The width and height asserts run first, so the preview is not read past its end when
        // std::mismatch walks over render's pixels.
        const auto differs =
            std::mismatch(render.Pixels.begin(), render.Pixels.end(), preview.Pixels.begin());
        // The offset into the pixel row is turned into a position: with a width of 8, offset 19 is
        // pixel 3,2. The message is only printed when the EXPECT fails, so the offset used when
        // nothing differs is never shown.
        const auto at = differs.first - render.Pixels.begin();
        EXPECT_TRUE(differs.first == render.Pixels.end())
            << "first difference at " << at % render.Width << "," << at / render.Width;
        ++checked;
    }
    if (checked == 0) {
        GTEST_SKIP() << "no image in " << folder;
    }
}

// The four Ants pictures prepared together get one palette that kestrow-bank takes; banked in a
// group that fits video memory, each tilemap drawn back is its picture's preview.
TEST(CorpusPrepare, TheAntsPicturesShareOnePalette) {
    const std::filesystem::path folder = test::HomebrewFolder() / "JoppyFurr_Ants-for-Master-System";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    test::ScratchDir dir;
    // Inputs are named in this order, so the shared palette takes its colours in the order they
    // first appear in title, cards, panel, then player.
    const std::vector<std::string> names = {"title", "cards", "panel", "player"};
    std::vector<std::string> args;
    for (const std::string& name : names) {
        args.push_back((folder / (name + ".png")).string());
    }
    // {name} becomes each input's stem, giving title.bmp and title-preview.png, cards.bmp and
    // cards-preview.png, and so on.
    args.insert(args.end(), {"-o", "{name}.bmp", "--preview", "{name}-preview.png"});
    const test::ProcessResult prepare = test::RunProgram(KESTROW_PREPARE_BINARY, args, dir.Path());
    ASSERT_EQ(prepare.ExitStatus, 0) << prepare.Err;
    for (const std::string& name : names) {
        EXPECT_NE(prepare.Out.find("Wrote '" + name + ".bmp': "), std::string::npos);
    }
    // Five lines: four 'Wrote' lines and one shared-palette line. There is no 'Saved' line because
    // --save-palette is not given.
    EXPECT_EQ(std::count(prepare.Out.begin(), prepare.Out.end(), '\n'), 5) << prepare.Out;
    // If the last full 'One palette for 4 pictures: ' matches the first 'One palette', then the
    // summary line is printed once, with the count of 4.
    EXPECT_EQ(prepare.Out.rfind("One palette for 4 pictures: "), prepare.Out.find("One palette"));

    // The first picture's saved palette becomes the reference, and every later picture's palette
    // must match it byte for byte.
    test::Bytes palette;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const test::ProcessResult kestrow =
            test::RunKestrow({name + ".bmp", "-savepalette", name + ".pal"}, dir.Path());
        ASSERT_EQ(kestrow.ExitStatus, 0) << kestrow.Err;
        const test::Bytes saved = test::ReadFileBytes(dir.File(name + ".pal"));
        // kestrow saves one Master System byte per entry, padded to 16 entries.
        EXPECT_EQ(saved.size(), 16u);
        if (palette.empty()) {
            palette = saved;
        }
        EXPECT_EQ(saved, palette);
    }
    // Banking all four pictures together only has to succeed; all.bin and all.pal are never read
    // back.
    std::vector<std::string> bankAll = {"title.bmp", "cards.bmp", "panel.bmp", "player.bmp",
                                        "--tiles",   "all.bin",   "--palette", "all.pal"};
    const test::ProcessResult all = test::RunProgram(KESTROW_BANK_BINARY, bankAll, dir.Path());
    ASSERT_EQ(all.ExitStatus, 0) << all.Err;

    // cards is left out, and the tilemaps of this three-picture bank are the ones drawn back and
    // compared.
    const test::ProcessResult bank = test::RunProgram(
        KESTROW_BANK_BINARY,
        {"title.bmp", "panel.bmp", "player.bmp", "--tiles", "t.bin", "--tilemaps",
         "{name}.map.bin", "--palette", "p.bin"},
        dir.Path());
    ASSERT_EQ(bank.ExitStatus, 0) << bank.Err;
    for (const std::string name : {"title", "panel", "player"}) {
        SCOPED_TRACE(name);
        const Picture preview = LoadPicture(dir.File(name + std::string("-preview.png")));
        const test::ProcessResult render = test::RunProgram(
            KESTROW_INSPECT_BINARY,
            {"render", "--tiles", "t.bin", "--tilemap", name + std::string(".map.bin"), "--width",
             std::to_string(preview.Width / 8), "--palette", "p.bin", "-o", "render.png"},
            dir.Path());
        ASSERT_EQ(render.ExitStatus, 0) << render.Err;
        const Picture drawn = LoadPicture(dir.File("render.png"));
        EXPECT_EQ(drawn.Width, preview.Width);
        // Comparing the whole pixel vectors also checks the height, because the widths are already
        // equal.
        EXPECT_TRUE(drawn.Pixels == preview.Pixels);
    }
}

} // namespace
} // namespace kestrow
