// Real images converted in every tile and tilemap format and rendered back must show the source
// in console colours. The corpus lives outside the repository; without it this test skips.
#include "output/Savers.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"
#include "support/CorpusTable.hpp"
#include "support/PaddedImage.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The test tries every regular file beneath this folder, at any depth.
std::filesystem::path HomebrewFolder() {
    return test::CorpusFolder() / "homebrew";
}

// This rounds a 0-255 channel to the nearest of four levels (0, 85, 170, 255) by rounding 3c/255
// and multiplying by 85. For example, 42 gives (126 + 127) / 255 = 0, so level 0; 43 gives 256 /
// 255 = 1, so 85; 128 gives 511 / 255 = 2, so 170.
std::uint8_t SmsLevel(std::uint8_t channel) {
    return static_cast<std::uint8_t>((3 * channel + 127) / 255 * 85);
}

TEST(CorpusRender, EveryConvertedImageRendersBackInEveryFormat) {
    const std::filesystem::path folder = HomebrewFolder();
    // Without the corpus, the test is skipped rather than failed.
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    const CompressionFormat tileFormats[] = {
        CompressionFormat::Uncompressed, CompressionFormat::Stc0,   CompressionFormat::Stc4,
        CompressionFormat::PsGaiden,     CompressionFormat::Zx7,    CompressionFormat::ApLib,
        CompressionFormat::Raw1Bpp,      CompressionFormat::Raw2Bpp};
    const CompressionFormat tilemapFormats[] = {CompressionFormat::Uncompressed,
                                                CompressionFormat::Zx7, CompressionFormat::ApLib,
                                                CompressionFormat::Stm};
    // This counts the images checked in every format.
    int rendered = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string path = entry.path().string();
        IndexedImage image;
        try {
            image = LoadImage(path, 16);
        } catch (const ImageLoadError&) {
            continue; // kestrow does not convert it either
        }
        // Colours past 15 and tile numbers past 511 are beyond what the hardware can show.
        const int highest = *std::max_element(image.Pixels.begin(), image.Pixels.end());
        const TileSet tileSet = ExtractTiles(image, true, true, false, false, false);
        // Images past the hardware's limits are skipped rather than failed.
        if (highest > 15 || tileSet.Tiles.size() > 512) {
            continue;
        }
        SCOPED_TRACE(path);
        // The palette goes through Master System colour bytes and back, so the render uses the
        // console colours that the source becomes.
        Bytes paletteFile;
        for (const Color& colour : image.Palette) {
            paletteFile.push_back(ToSmsColorByte(colour));
        }
        const std::vector<Color> palette = DecodePaletteBin(paletteFile, PaletteFormat::Sms);
        // The source in console colours, padded to whole cells with colour 0 as extraction does.
        const int width = tileSet.TilesWide * 8;
        const int height = tileSet.TilesHigh * 8;
        // This is the expected RGBA: each channel is passed through SmsLevel, and the image is
        // padded with colour 0 to the size of the tile grid.
        const Bytes expected = test::PaddedRgba(image, width, height, SmsLevel);
        // The tilemap goes through an uncompressed round trip and is paired with every tile
        // format, so only the tile encoding is under test. plainTiles does the same for the
        // tilemap formats.
        const std::vector<TilemapEntry> plainMap =
            DecodeTilemapBin(EncodeTilemapBin(tileSet.Tilemap, tileSet.TilesWide,
                                              CompressionFormat::Uncompressed, 0),
                             CompressionFormat::Uncompressed)
                .Entries;
        const std::vector<Tile> plainTiles =
            DecodeTilesBin(EncodeTilesBin(tileSet.Tiles, CompressionFormat::Uncompressed),
                           CompressionFormat::Uncompressed);
        // The lambda renders the tiles with the map and the decoded palette, then reports where
        // the result first differs from the expected RGBA.
        const auto check = [&](const std::vector<Tile>& tiles,
                               const std::vector<TilemapEntry>& tilemap, const char* what) {
            const IndexedImage render =
                RenderTilemap(tiles, tilemap, tileSet.TilesWide, palette, {});
            ASSERT_EQ(render.Width, width) << what;
            ASSERT_EQ(render.Height, height) << what;
            const Bytes rgba = ToRgba(render);
            const auto got = std::mismatch(rgba.begin(), rgba.end(), expected.begin()).first;
            // There are four bytes per pixel, so in a 16-pixel-wide render a difference at byte 37
            // is pixel 9, reported as 9,0.
            const auto pixel = (got - rgba.begin()) / 4;
            EXPECT_TRUE(got == rgba.end())
                << what << ": first difference at pixel " << pixel % width << "," << pixel / width;
        };
        for (const CompressionFormat format : tileFormats) {
            // 1bpp raw holds only colours 0-1 and 2bpp raw holds 0-3, so images using higher
            // colours are not tried in those formats.
            if ((format == CompressionFormat::Raw1Bpp && highest > 1) ||
                (format == CompressionFormat::Raw2Bpp && highest > 3)) {
                continue;
            }
            check(DecodeTilesBin(EncodeTilesBin(tileSet.Tiles, format), format), plainMap,
                  CompressionFormatName(format));
        }
        for (const CompressionFormat format : tilemapFormats) {
            // Maps wider than 255 cells are not tried in STM.
            if (format == CompressionFormat::Stm && tileSet.TilesWide > 255) {
                continue;
            }
            check(plainTiles,
                  DecodeTilemapBin(EncodeTilemapBin(tileSet.Tilemap, tileSet.TilesWide, format, 0),
                                   format)
                      .Entries,
                  CompressionFormatName(format));
        }
        ++rendered;
    }
    // Without this skip, a corpus with no convertible image would pass without anything being
    // checked.
    if (rendered == 0) {
        GTEST_SKIP() << "no image of " << folder << " converts";
    }
}

} // namespace
} // namespace kestrow
