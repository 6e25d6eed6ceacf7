// Converting an image and rendering the files back must give the image in console colours, for
// every tile format and every tilemap format.
#include "output/Savers.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"

#include <gtest/gtest.h>
#include <random>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The raw 1bpp and 2bpp formats are skipped below for images with more than 2 or 4 colours, since
// those formats cannot hold them.
constexpr CompressionFormat TileFormats[] = {
    CompressionFormat::Uncompressed, CompressionFormat::Stc0,    CompressionFormat::Stc4,
    CompressionFormat::PsGaiden,     CompressionFormat::Zx7,     CompressionFormat::ApLib,
    CompressionFormat::Raw1Bpp,      CompressionFormat::Raw2Bpp,
};
// Of these formats, only STM stores the map width, and the test compares that width when it is
// present.
constexpr CompressionFormat TilemapFormats[] = {CompressionFormat::Uncompressed,
                                                CompressionFormat::Zx7, CompressionFormat::ApLib,
                                                CompressionFormat::Stm};

// An image of cellsWide x cellsHigh blocks (8x8, or 8x16 for sprites), each a copy of one of a
// few random blocks, often mirrored, so that extraction finds repeats and flips.
IndexedImage BuildImage(int cellsWide, int cellsHigh, bool sprite8x16, int colours, unsigned seed) {
    // The seed is fixed for each case, so every run builds the same image.
    std::mt19937 random(seed);
    const int blockHeight = sprite8x16 ? 16 : 8;
    // All cells are copied from only six blocks, so repeated blocks, with or without flips, are
    // bound to appear.
    std::vector<std::vector<std::uint8_t>> blocks(6, std::vector<std::uint8_t>(8 * blockHeight));
    for (auto& block : blocks) {
        for (auto& pixel : block) {
            // Each index is kept below the colour count, so every pixel names an entry of the
            // palette built below.
            pixel = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
        }
    }
    IndexedImage image;
    image.Width = 8 * cellsWide;
    image.Height = blockHeight * cellsHigh;
    for (int k = 0; k < colours; ++k) {
        image.Palette.push_back(Color{static_cast<std::uint8_t>(random()),
                                      static_cast<std::uint8_t>(random()),
                                      static_cast<std::uint8_t>(random())});
    }
    image.Pixels.resize(static_cast<std::size_t>(image.Width * image.Height));
    for (int cy = 0; cy < cellsHigh; ++cy) {
        for (int cx = 0; cx < cellsWide; ++cx) {
            const auto& block = blocks[random() % blocks.size()];
            const bool hFlip = random() % 2 != 0;
            const bool vFlip = random() % 2 != 0;
            for (int y = 0; y < blockHeight; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // A mirrored copy reads from the opposite edge. With hFlip, output column 0
                    // takes source column 7; with vFlip on a 16-row block, output row 0 takes
                    // source row 15.
                    const int sx = hFlip ? 7 - x : x;
                    const int sy = vFlip ? blockHeight - 1 - y : y;
                    image.Pixels[static_cast<std::size_t>((cy * blockHeight + y) * image.Width +
                                                          cx * 8 + x)] =
                        block[static_cast<std::size_t>(8 * sy + sx)];
                }
            }
        }
    }
    return image;
}

// The colour the console shows for an image colour: Master System channels round to the nearest
// of 0, 85, 170, 255; Game Gear channels keep their high nibble, shown as nibble * 17.
Color ConsoleColour(Color colour, PaletteFormat format) {
    const auto channel = [format](std::uint8_t c) {
        // For Master System, 100 gives (300 + 127) / 255 = 1, so 85, and 200 gives 727 / 255 = 2,
        // so 170. For Game Gear, 200 gives 200 / 16 = 12, so 12 * 17 = 204.
        return static_cast<std::uint8_t>(format == PaletteFormat::Sms ? (3 * c + 127) / 255 * 85
                                                                      : c / 16 * 17);
    };
    return Color{channel(colour.R), channel(colour.G), channel(colour.B)};
}

// Every pixel gets alpha 255, matching ToRgba when it is called without a transparency list.
Bytes ExpectedRgba(const IndexedImage& image, PaletteFormat format) {
    Bytes rgba;
    for (const std::uint8_t index : image.Pixels) {
        const Color colour = ConsoleColour(image.Palette[index], format);
        rgba.insert(rgba.end(), {colour.R, colour.G, colour.B, 255});
    }
    return rgba;
}

// Writes one byte per colour for Master System, or two bytes with the low byte first for Game
// Gear. DecodePaletteBin reads these back as console colours.
Bytes PaletteFile(const std::vector<Color>& palette, PaletteFormat format) {
    Bytes file;
    for (const Color& colour : palette) {
        if (format == PaletteFormat::Sms) {
            file.push_back(ToSmsColorByte(colour));
        } else {
            const std::uint16_t word = ToGgColorWord(colour);
            file.insert(file.end(), {static_cast<std::uint8_t>(word & 0xFF),
                                     static_cast<std::uint8_t>(word >> 8)});
        }
    }
    return file;
}

TEST(RenderRoundTrip, EveryTileAndTilemapFormatShowsTheSourceImage) {
    const struct {
        const char* Name;
        int Colours;
        bool Sprite8x16;
        std::int32_t TileOffset;
        PaletteFormat Palette;
        bool SpritePalette;
    } cases[] = {
        {"2 colours", 2, false, 0, PaletteFormat::Sms, false},
        {"4 colours, tile offset", 4, false, 100, PaletteFormat::Gg, false},
        {"16 colours, 8x16", 16, true, 0, PaletteFormat::Sms, false},
        {"16 colours, 8x16, offset, sprite palette bit", 16, true, 300, PaletteFormat::Gg, true},
        {"16 colours, sprite palette bit", 16, false, 0, PaletteFormat::Sms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cells are 3 high for 8x16 and 5 high otherwise, so the image is 48 or 40 pixels tall and
        // 88 wide. The seed differs with the colour count.
        const IndexedImage image =
            BuildImage(11, c.Sprite8x16 ? 3 : 5, c.Sprite8x16, c.Colours, 7u + c.Colours);
        // The tile set is extracted once per case and reused for every pair of formats, so a
        // mismatch points at one encoder/decoder pair.
        const TileSet tileSet =
            ExtractTiles(image, true, true, c.Sprite8x16, c.SpritePalette, false);
        // The palette goes through the file format and back, so the render uses the reduced
        // console colours that ExpectedRgba predicts.
        const std::vector<Color> palette =
            DecodePaletteBin(PaletteFile(image.Palette, c.Palette), c.Palette);
        const Bytes expected = ExpectedRgba(image, c.Palette);
        ExtractionOptions options;
        options.TileOffset = c.TileOffset;
        options.Sprite8x16 = c.Sprite8x16;

        for (const CompressionFormat tilesFormat : TileFormats) {
            if ((tilesFormat == CompressionFormat::Raw1Bpp && c.Colours > 2) ||
                (tilesFormat == CompressionFormat::Raw2Bpp && c.Colours > 4)) {
                continue;
            }
            const std::vector<Tile> tiles =
                DecodeTilesBin(EncodeTilesBin(tileSet.Tiles, tilesFormat), tilesFormat);
            for (const CompressionFormat tilemapFormat : TilemapFormats) {
                SCOPED_TRACE(std::string(CompressionFormatName(tilesFormat)) + " tiles, " +
                             CompressionFormatName(tilemapFormat) + " tilemap");
                const DecodedTilemap tilemap =
                    DecodeTilemapBin(EncodeTilemapBin(tileSet.Tilemap, tileSet.TilesWide,
                                                      tilemapFormat, c.TileOffset),
                                     tilemapFormat);
                if (tilemap.CellsWide) {
                    EXPECT_EQ(*tilemap.CellsWide, tileSet.TilesWide);
                }
                const IndexedImage render =
                    RenderTilemap(tiles, tilemap.Entries, tileSet.TilesWide, palette, options);
                ASSERT_EQ(render.Width, image.Width);
                ASSERT_EQ(render.Height, image.Height);
                // ASSERT_EQ returns from the whole test body, so the first mismatch ends all
                // remaining cases and formats instead of piling up messages.
                ASSERT_EQ(ToRgba(render), expected);
            }
        }
    }
}

} // namespace
} // namespace kestrow
