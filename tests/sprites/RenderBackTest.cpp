// Every frame drawn back from the tile file and frame tables kestrow-sprites wrote, as the
// console's metasprite call places them, equals its frame of the sheet pixel for pixel (and each
// mirrored frame the mirror of its frame), in both layouts, with 8x8 and 8x16 sprites, with and
// without mirrored frames; and no frame needs more sprites packed than on the grid. Checked on
// generated sheets, and on the sprite sheets of the homebrew corpus when it is present.
#include "metasprite/Frames.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/DrawMetasprites.hpp"
#include "support/CorpusTable.hpp"
#include "support/ProgramErrors.hpp"
#include "support/SpriteArt.hpp"
#include "support/TestFiles.hpp"
#include "tiles/Metasprite.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// A group of sheets that are all cut into frames of one size. When Origin is empty, the program
// uses its default origin, and the check below takes that default to be the frame centre
// (FrameWidth / 2, FrameHeight / 2).
struct SheetRun {
    std::vector<std::string> Sheets; // BMP files in the work folder
    std::int32_t FrameWidth = 0;
    std::int32_t FrameHeight = 0;
    std::optional<FramePoint> Origin;
};

// The frame at (left, top) of the image, mirrored left-right when asked.
std::vector<std::uint8_t> FramePixels(const IndexedImage& image, std::int32_t left,
                                      std::int32_t top, std::int32_t width, std::int32_t height,
                                      bool mirrored) {
    // The pixels are stored row by row, each row width long. When mirrored, output column x reads
    // source column left + width - 1 - x. For example, with width 13 the first output pixel comes
    // from column left + 12.
    std::vector<std::uint8_t> pixels;
    for (std::int32_t y = top; y < top + height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t column = left + (mirrored ? width - 1 - x : x);
            pixels.push_back(image.Pixels[static_cast<std::size_t>(y * image.Width + column)]);
        }
    }
    return pixels;
}

// Runs the program on the sheets with one set of options and checks every frame. Returns the
// sprites of each frame, or nothing when the sheets need more tiles than the sprite half holds.
std::optional<std::vector<std::size_t>> ExpectFramesDrawBack(const SheetRun& sheets,
                                                             const std::string& layout,
                                                             bool sprite8x16, bool mirror,
                                                             const test::ScratchDir& dir) {
    // The sheets come first, in the order given. The expected frames below follow this same order,
    // so the program's tables must list the frames of the sheets in argument order.
    std::vector<std::string> args = sheets.Sheets;
    args.insert(args.end(),
                {"--frame",
                 std::to_string(sheets.FrameWidth) + "x" + std::to_string(sheets.FrameHeight),
                 "--layout", layout, "--tiles", "sprites.psgcompr", "--metasprites", "frames.bin",
                 "--first-tile", "32"});
    if (sheets.Origin) {
        args.push_back("--origin");
        args.push_back(std::to_string(sheets.Origin->X) + "," + std::to_string(sheets.Origin->Y));
    }
    if (sprite8x16) {
        args.push_back("-sprite8x16");
    }
    if (mirror) {
        args.push_back("--mirror-frames");
    }
    SCOPED_TRACE(test::JoinArguments(args));
    const test::ProcessResult run = test::RunProgram(KESTROW_SPRITES_BINARY, args, dir.Path());
    // This overflow is the one refusal the check tolerates. Returning nothing tells the caller to
    // retry the sheet one row of frames at a time.
    if (run.ExitStatus == 1 &&
        run.Err.find("past the 256 tiles of the sprite half") != std::string::npos) {
        return std::nullopt;
    }
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    // An empty vector lets the caller stop on HasFailure instead of comparing sprite counts from a
    // run that failed.
    if (run.ExitStatus != 0) {
        return std::vector<std::size_t>{};
    }
    // The tiles are decoded with the same first tile and sprite size that were passed to the
    // program. With 8x16 sprites, a table entry stands for a pair of tiles.
    const SpriteTiles tiles{DecodeTilesBin(test::ReadFileBytes(dir.File("sprites.psgcompr")),
                                           CompressionFormat::PsGaiden),
                            32, sprite8x16};
    const std::vector<std::vector<MetaspriteEntry>> tables =
        DecodeMetaspriteBin(test::ReadFileBytes(dir.File("frames.bin")));

    const std::int32_t w = sheets.FrameWidth;
    const std::int32_t h = sheets.FrameHeight;
    // The default origin is the frame centre, with integer division. For 13x21 frames that would
    // be 6,10; the odd sheet passes its own origin instead.
    const FramePoint origin = sheets.Origin.value_or(FramePoint{w / 2, h / 2});
    std::vector<std::vector<std::uint8_t>> expected;
    // Frames are listed row by row across each sheet, left to right within a row.
    for (const std::string& sheet : sheets.Sheets) {
        const IndexedImage image = LoadImage(dir.File(sheet), 16);
        for (std::int32_t top = 0; top < image.Height; top += h) {
            for (std::int32_t left = 0; left < image.Width; left += w) {
                expected.push_back(FramePixels(image, left, top, w, h, false));
            }
        }
    }
    // The unmirrored frames come first. With mirroring on, the mirrored copies follow in the same
    // sheet and frame order, so frame originals + i mirrors frame i.
    const std::size_t originals = expected.size();
    if (mirror) {
        for (const std::string& sheet : sheets.Sheets) {
            const IndexedImage image = LoadImage(dir.File(sheet), 16);
            for (std::int32_t top = 0; top < image.Height; top += h) {
                for (std::int32_t left = 0; left < image.Width; left += w) {
                    expected.push_back(FramePixels(image, left, top, w, h, true));
                }
            }
        }
    }
    EXPECT_EQ(tables.size(), expected.size());
    std::vector<std::size_t> sprites;
    for (std::size_t frame = 0; frame < std::min(tables.size(), expected.size()); ++frame) {
        // A mirrored frame draws around the mirrored origin w - X. For example, the odd sheet has
        // width 13 and origin X -3, so its mirrors are drawn at X 16 with the same Y of 25.
        const FramePoint at = frame < originals ? origin : FramePoint{w - origin.X, origin.Y};
        // The frame is drawn on a w by h canvas with its origin at `at`. Any sprite pixels that
        // fall outside the canvas are not part of the comparison.
        const IndexedImage drawn = DrawFrame(w, h, at.X, at.Y, tables[frame], tiles, {});
        EXPECT_EQ(drawn.Pixels, expected[frame]) << "frame " << frame;
        sprites.push_back(tables[frame].size());
        // Only the first wrong frame is reported, which keeps the failure output to one frame's
        // pixels.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    return sprites;
}

// Every layout, sprite size and mirroring over the sheets; the packed layout never needs more
// sprites than the grid. A sheet whose tiles overflow the sprite half is tried one row of frames
// at a time.
void ExpectEveryWayDrawsBack(const SheetRun& sheets, const test::ScratchDir& dir) {
    // Both layouts are run for each of the four combinations of sprite size and mirroring. They
    // share one scratch folder, and each run overwrites sprites.psgcompr and frames.bin.
    for (const bool sprite8x16 : {false, true}) {
        for (const bool mirror : {false, true}) {
            const auto packed = ExpectFramesDrawBack(sheets, "packed", sprite8x16, mirror, dir);
            const auto grid = ExpectFramesDrawBack(sheets, "grid", sprite8x16, mirror, dir);
            if (::testing::Test::HasFailure()) {
                return;
            }
            // Splitting by rows is allowed only for a single sheet taller than one frame. A row
            // that still overflows fails the ASSERT_GT in its recursive call, because its height
            // then equals the frame height, so the recursion always ends.
            if (!packed || !grid) {
                ASSERT_EQ(sheets.Sheets.size(), 1u) << "too many tiles even for one row";
                const IndexedImage image = LoadImage(dir.File(sheets.Sheets[0]), 16);
                ASSERT_GT(image.Height, sheets.FrameHeight) << "too many tiles even for one row";
                for (std::int32_t top = 0; top < image.Height; top += sheets.FrameHeight) {
                    IndexedImage row = image;
                    row.Height = sheets.FrameHeight;
                    // This copies rows top through top + FrameHeight - 1 of the sheet, keeping its
                    // width and palette.
                    row.Pixels.assign(image.Pixels.begin() + top * image.Width,
                                      image.Pixels.begin() +
                                          (top + sheets.FrameHeight) * image.Width);
                    const std::string name = "row" + std::to_string(top) + ".bmp";
                    test::WriteFileBytes(dir.File(name), test::BuildBmpOf(row));
                    SheetRun oneRow = sheets;
                    oneRow.Sheets = {name};
                    ExpectEveryWayDrawsBack(oneRow, dir);
                }
                return;
            }
            // Both layouts must produce the same number of frames. Packed may save sprites on each
            // frame, but it must never use more than the grid uses.
            ASSERT_EQ(packed->size(), grid->size());
            for (std::size_t f = 0; f < packed->size(); ++f) {
                EXPECT_LE((*packed)[f], (*grid)[f]) << "frame " << f;
            }
        }
    }
}

// Sixteen entries, so any colour index from 0 to 15 in a random frame has a palette colour to be
// written with.
const std::vector<Color> Palette = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                    {0, 0, 255},   {255, 255, 0},   {0, 255, 255}, {255, 0, 255},
                                    {85, 85, 85},  {170, 0, 0},     {0, 170, 0},   {0, 0, 170},
                                    {170, 170, 0}, {0, 170, 170},   {170, 0, 170}, {170, 170, 170}};

// A sheet of random frames, framesWide by framesHigh.
void WriteRandomSheet(const std::string& path, std::mt19937& random, std::int32_t framesWide,
                      std::int32_t framesHigh, std::int32_t w, std::int32_t h) {
    IndexedImage sheet;
    sheet.Width = framesWide * w;
    sheet.Height = framesHigh * h;
    sheet.Palette = Palette;
    // The sheet starts all index 0, and every frame cell is then overwritten in full.
    sheet.Pixels.assign(static_cast<std::size_t>(sheet.Width * sheet.Height), 0);
    for (std::int32_t fy = 0; fy < framesHigh; ++fy) {
        for (std::int32_t fx = 0; fx < framesWide; ++fx) {
            const SpriteFrame frame = test::RandomBlobFrame(random, w, h);
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) {
                    // Frame (fx, fy) fills the w by h cell whose top-left corner is at pixel (fx *
                    // w, fy * h) of the sheet.
                    sheet
                        .Pixels[static_cast<std::size_t>((fy * h + y) * sheet.Width + fx * w + x)] =
                        frame.Pixels[static_cast<std::size_t>(y * w + x)];
                }
            }
        }
    }
    test::WriteFileBytes(path, test::BuildBmpOf(sheet));
}

TEST(SpritesRenderBack, GeneratedSheetsDrawBackFrameForFrame) {
    const test::ScratchDir dir;
    // A fixed seed makes every run generate the same sheets, so a failure can be reproduced.
    std::mt19937 random(2024);
    WriteRandomSheet(dir.File("a.bmp"), random, 3, 2, 24, 32);
    WriteRandomSheet(dir.File("b.bmp"), random, 2, 1, 24, 32);
    // There are two sheets, with 6 and 2 frames of 24x32, so the frame order across sheets is
    // checked too.
    ExpectEveryWayDrawsBack({{"a.bmp", "b.bmp"}, 24, 32, std::nullopt}, dir);
    // Frames of 13x21 do not line up with the 8-pixel sprite grid. The origin -3,25 lies outside
    // the frame, so every offset in the tables is taken from a point beyond its left and bottom
    // edges.
    WriteRandomSheet(dir.File("odd.bmp"), random, 4, 3, 13, 21);
    ExpectEveryWayDrawsBack({{"odd.bmp"}, 13, 21, FramePoint{-3, 25}}, dir);
}

TEST(SpritesRenderBack, CorpusSpriteSheetsDrawBackFrameForFrame) {
    const fs::path folder = test::HomebrewFolder();
    // Without the corpus folder this test is skipped rather than failed.
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    const struct {
        const char* Path;
        std::int32_t FrameWidth;
        std::int32_t FrameHeight;
    } sheets[] = {
        {"SteveProXNA_CandyKidSMS/sprites.png", 16, 16},
        {"SteveProXNA_CandyKidSMS/boss32_00.png", 48, 32},
        {"haroldo-ok_sub-rescue/sprites.png", 32, 16},
        {"haroldo-ok_dragon-blaster/sprites.png", 16, 16},
        {"retcon85_xmas2022/sprite-sheet.bmp", 16, 16},
        {"retcon85_sms-primates/sprites.png", 8, 8},
        {"JoppyFurr_Ants-for-Master-System/player.png", 16, 16},
        {"liamhays_tunnel/ship.gif", 32, 32},
        {"liamhays_tunnel/explosion.gif", 32, 32},
        {"SteveProXNA_SkazkaSMS/koschey.png", 96, 120},
    };
    const test::ScratchDir dir;
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.Path);
        const fs::path path = folder / sheet.Path;
        ASSERT_TRUE(fs::exists(path));
        // A copy under a short name keeps the traces short.
        const std::string name = "sheet" + path.extension().string();
        // Every sheet is copied to the same name for its extension, so the copy must overwrite the
        // previous sheet's file.
        fs::copy_file(path, dir.File(name), fs::copy_options::overwrite_existing);
        ExpectEveryWayDrawsBack({{name}, sheet.FrameWidth, sheet.FrameHeight, std::nullopt}, dir);
        // The test stops at the first sheet that fails, so later sheets don't add more failures on
        // top of it.
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace kestrow
