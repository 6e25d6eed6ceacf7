// Several images banked into one tile file: every tilemap, drawn from the shared tiles (after the
// base tiles, when there are any), shows its image in console colours, pixel for pixel, and no
// stored tile repeats an earlier one, as it is or mirrored. Checked on the sample screens, and
// on pieces cut from the homebrew corpus images when the corpus is present.
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"
#include "support/CorpusTable.hpp"
#include "support/PaddedImage.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// A channel as the Game Gear shows it: its high nibble, times 17.
std::uint8_t GgLevel(std::uint8_t channel) {
    return static_cast<std::uint8_t>((channel >> 4) * 17);
}

// The image in Game Gear colours, padded with colour 0 to whole cells of cellHeight rows, as RGBA.
Bytes ExpectedRgba(const IndexedImage& image, int cellHeight) {
    return test::PaddedRgba(image, (image.Width + 7) / 8 * 8,
                            (image.Height + cellHeight - 1) / cellHeight * cellHeight, GgLevel);
}

// The four ways a tile can be drawn; the smallest stands for them all.
std::array<std::uint8_t, 64> Canonical(const Tile& tile) {
    std::array<std::uint8_t, 64> smallest = tile.Pixels;
    for (const bool h : {false, true}) {
        for (const bool v : {false, true}) {
            std::array<std::uint8_t, 64> drawn;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    drawn[static_cast<std::size_t>(8 * y + x)] =
                        tile.Pixels[static_cast<std::size_t>(8 * (v ? 7 - y : y) +
                                                             (h ? 7 - x : x))];
                }
            }
            smallest = std::min(smallest, drawn);
        }
    }
    return smallest;
}

struct BankRun {
    std::vector<std::string> Images; // file names in the work folder, without ".bmp"
    std::string BaseTiles;           // a tile file in the work folder, or none
    int TileOffset = 0;
    bool Sprite8x16 = false;
};

// Banks the images with compressed outputs, then draws every map back and compares. A bank of
// more tiles than tilemap words can name is refused, and left out when allowed.
void ExpectEveryMapRendersItsImage(const BankRun& run, const test::ScratchDir& dir,
                                   bool allowTooManyTiles = false) {
    std::vector<std::string> args;
    for (const std::string& name : run.Images) {
        args.push_back(name + ".bmp");
    }
    args.insert(args.end(), {"--tiles", "bank.psgcompr", "--tilemaps", "{name}.stmcompr",
                             "--palette", "bank.pal", "--palette-format", "gg", "-tileoffset",
                             std::to_string(run.TileOffset)});
    if (!run.BaseTiles.empty()) {
        args.insert(args.end(), {"--base-tiles", run.BaseTiles});
    }
    if (run.Sprite8x16) {
        args.push_back("-sprite8x16");
    }
    const test::ProcessResult bank = test::RunProgram(KESTROW_BANK_BINARY, args, dir.Path());
    if (allowTooManyTiles && bank.ExitStatus == 1 &&
        bank.Err.find("doesn't fit in the tilemap's 9-bit tile index field") != std::string::npos) {
        return;
    }
    ASSERT_EQ(bank.ExitStatus, 0) << bank.Err;

    std::vector<Tile> baseTiles;
    if (!run.BaseTiles.empty()) {
        baseTiles = DecodeTilesBin(test::ReadFileBytes(dir.File(run.BaseTiles)),
                                   *GuessCompressionFormatFromPath(run.BaseTiles));
    }
    const std::vector<Tile> newTiles =
        DecodeTilesBin(test::ReadFileBytes(dir.File("bank.psgcompr")), CompressionFormat::PsGaiden);
    std::vector<Tile> tiles = baseTiles;
    tiles.insert(tiles.end(), newTiles.begin(), newTiles.end());
    const std::vector<Color> palette =
        DecodePaletteBin(test::ReadFileBytes(dir.File("bank.pal")), PaletteFormat::Gg);

    // New tiles repeat neither a base tile nor each other, in any orientation (8x8 cells only:
    // in sprite mode whole blocks are compared).
    if (!run.Sprite8x16) {
        std::set<std::array<std::uint8_t, 64>> seen;
        for (const Tile& tile : baseTiles) {
            seen.insert(Canonical(tile));
        }
        for (std::size_t i = 0; i < newTiles.size(); ++i) {
            EXPECT_TRUE(seen.insert(Canonical(newTiles[i])).second)
                << "new tile " << i << " repeats an earlier tile";
        }
    }

    ExtractionOptions options;
    options.TileOffset = run.TileOffset;
    options.Sprite8x16 = run.Sprite8x16;
    for (const std::string& name : run.Images) {
        SCOPED_TRACE(name);
        const IndexedImage image = LoadImage(dir.File(name + ".bmp"), 16);
        const DecodedTilemap map = DecodeTilemapBin(
            test::ReadFileBytes(dir.File(name + ".stmcompr")), CompressionFormat::Stm);
        const IndexedImage render =
            RenderTilemap(tiles, map.Entries, map.CellsWide.value_or(0), palette, options);
        const Bytes expected = ExpectedRgba(image, run.Sprite8x16 ? 16 : 8);
        const Bytes rgba = ToRgba(render);
        ASSERT_EQ(rgba.size(), expected.size());
        const auto differs = std::mismatch(rgba.begin(), rgba.end(), expected.begin()).first;
        const auto pixel = (differs - rgba.begin()) / 4;
        EXPECT_TRUE(differs == rgba.end())
            << "first difference at pixel " << pixel % render.Width << "," << pixel / render.Width;
    }
}

void CopySample(const std::string& name, const test::ScratchDir& dir) {
    fs::copy_file(std::string(KESTROW_SOURCE_DIR) + "/samples/bank/" + name, dir.File(name));
}

TEST(BankRenderBack, SampleScreensRenderFromTheSharedTiles) {
    const test::ScratchDir dir;
    for (const char* name : {"title.bmp", "room1.bmp", "room2.bmp", "font.bmp"}) {
        CopySample(name, dir);
    }
    ExpectEveryMapRendersItsImage({{"title", "room1", "room2"}, "", 0, false}, dir);
    ExpectEveryMapRendersItsImage({{"room2", "title", "room1"}, "", 16, true}, dir);

    // The font, converted by kestrow, as the base tiles; loaded at tile 64, the screens' tiles
    // after it.
    const test::ProcessResult font =
        test::RunKestrow({"font.bmp", "-savetiles", "font.zx7", "zx7"}, dir.Path());
    ASSERT_EQ(font.ExitStatus, 0) << font.Err;
    ExpectEveryMapRendersItsImage({{"title", "room1", "room2"}, "font.zx7", 64, false}, dir);
}

// The part of the image from (left, top) to (right, bottom), with the whole palette.
IndexedImage Crop(const IndexedImage& image, int left, int top, int right, int bottom) {
    IndexedImage piece;
    piece.Width = right - left;
    piece.Height = bottom - top;
    piece.Palette = image.Palette;
    for (int y = top; y < bottom; ++y) {
        const auto row = image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width;
        piece.Pixels.insert(piece.Pixels.end(), row + left, row + right);
    }
    return piece;
}

// Three overlapping pieces of each image share one palette and, where they overlap on whole
// cells, their tiles; a fourth piece, converted by kestrow, serves as base tiles.
TEST(BankRenderBack, PiecesOfCorpusImagesRenderFromTheSharedTiles) {
    const fs::path folder = test::HomebrewFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    const test::ScratchDir dir;
    int banked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        IndexedImage image;
        try {
            image = LoadImage(entry.path().string(), 16);
        } catch (const std::exception&) {
            continue; // kestrow does not convert it either
        }
        // Colours past 15 are beyond what the hardware can show.
        if (image.Palette.size() > 16 ||
            *std::max_element(image.Pixels.begin(), image.Pixels.end()) > 15) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const int w = image.Width;
        const int h = image.Height;
        const int thirdX = w / 3 / 8 * 8;
        const int thirdY = h / 3 / 8 * 8;
        const int twoThirdsX = std::max(1, 2 * w / 3);
        const int twoThirdsY = std::max(1, 2 * h / 3);
        test::WriteFileBytes(dir.File("a.bmp"),
                             test::BuildBmpOf(Crop(image, 0, 0, twoThirdsX, twoThirdsY)));
        test::WriteFileBytes(dir.File("b.bmp"),
                             test::BuildBmpOf(Crop(image, thirdX, thirdY, w, h)));
        test::WriteFileBytes(dir.File("c.bmp"),
                             test::BuildBmpOf(Crop(image, 0, thirdY, twoThirdsX, h)));
        test::WriteFileBytes(dir.File("base.bmp"),
                             test::BuildBmpOf(Crop(image, thirdX, 0, w, twoThirdsY)));
        const test::ProcessResult base =
            test::RunKestrow({"base.bmp", "-savetiles", "base.aPLib", "aplib"}, dir.Path());
        ASSERT_EQ(base.ExitStatus, 0) << base.Err;
        ExpectEveryMapRendersItsImage({{"a", "b", "c"}, "", 0, false}, dir, true);
        ExpectEveryMapRendersItsImage({{"c", "a", "b"}, "base.aPLib", 32, false}, dir, true);
        ExpectEveryMapRendersItsImage({{"b", "c", "a"}, "", 0, true}, dir, true);
        if (HasFailure()) {
            return;
        }
        ++banked;
    }
    if (banked == 0) {
        GTEST_SKIP() << "no image of " << folder << " converts";
    }
}

} // namespace
} // namespace kestrow
