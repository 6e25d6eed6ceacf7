/*
 * Checks the decoders that turn tile, tilemap and palette binaries back into tiles, tilemap
 * entries and colours. They refuse partial records, and data kinds that a compression format
 * doesn't carry. An STM tilemap keeps its width, where an uncompressed one has none. A compression
 * format is also guessed from a path's extension.
 */
#include "output/DecodeOutputs.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pads head with zeros up to size bytes, a whole 32-byte tile here.
Bytes WithZeros(Bytes head, std::size_t size) {
    head.resize(size, 0);
    return head;
}

TEST(UnpackTilesPlanar, ReadsBitplanesBackIntoIndices) {
    // Row 0 holds 0..7 (planes 55 33 0F 00), row 1 holds 8..15 (planes 55 33 0F FF); the second
    // tile has index 15 in its top-left pixel only.
    Bytes planar = WithZeros({0x55, 0x33, 0x0F, 0x00, 0x55, 0x33, 0x0F, 0xFF}, 32);
    // 0x80 in all four planes sets all four bits of the top-left pixel, index 15.
    const Bytes corner = WithZeros({0x80, 0x80, 0x80, 0x80}, 32);
    planar.insert(planar.end(), corner.begin(), corner.end());

    const std::vector<Tile> tiles = UnpackTilesPlanar(planar);
    ASSERT_EQ(tiles.size(), 2u);
    Tile first;
    for (int x = 0; x < 8; ++x) {
        first.Pixels[x] = static_cast<std::uint8_t>(x);
        first.Pixels[8 + x] = static_cast<std::uint8_t>(8 + x);
    }
    Tile second;
    second.Pixels[0] = 15;
    EXPECT_EQ(tiles[0], first);
    EXPECT_EQ(tiles[1], second);
    // Zero bytes is a whole number of tiles, so it gives no tiles rather than a refusal.
    EXPECT_TRUE(UnpackTilesPlanar({}).empty());
}

TEST(UnpackTilemapWords, ReadsTileNumberAndFlagsIgnoringTheTopBits) {
    // Words are read low byte first, and the tile number is the low 9 bits (0x01FF gives 511). Bit
    // 9 sets the second field and bits 10 to 12 set the other three. Bits 13 to 15 are dropped, so
    // 0xE005 reads as tile 5 with no flags.
    const std::vector<TilemapEntry> expected = {
        {0, false, false, false, false},   {0, true, false, false, false},
        {1, false, false, false, false},   {2, false, true, true, true},
        {511, false, false, false, false}, {5, false, false, false, false},
    };
    EXPECT_EQ(UnpackTilemapWords(
                  {0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x1C, 0xFF, 0x01, 0x05, 0xE0}),
              expected);
}

TEST(DecodeOutputs, RefusesPartialRecordsAndWrongKindsOfFormat) {
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } cases[] = {
        {"tiles of 33 bytes", [] { UnpackTilesPlanar(Bytes(33)); },
         "Tile data of 33 bytes is not a whole number of 32-byte tiles."},
        {"tilemap of 3 bytes", [] { UnpackTilemapWords(Bytes(3)); },
         "Tilemap data of 3 bytes is not a whole number of 2-byte words."},
        {"STM tiles",
         [] {
             // STM carries tilemaps only, so tile data is refused whatever its bytes.
             DecodeTilesBin(Bytes{1, 0}, CompressionFormat::Stm);
         },
         "STM doesn't support tile data."},
        {"PSGaiden tilemap", [] { DecodeTilemapBin(Bytes{}, CompressionFormat::PsGaiden); },
         "PSGaiden doesn't support tilemap data."},
        {"odd Game Gear palette", [] { DecodePaletteBin(Bytes(3), PaletteFormat::Gg); },
         "A Game Gear palette has two bytes per colour, but this one has 3 bytes."},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure in this pass.
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(DecodeTilemapBin, StmKeepsItsWidthOthersDoNotKnowIt) {
    // Width 3, then a repeat run of three words with low byte 7, then the end byte.
    const DecodedTilemap stm = DecodeTilemapBin({0x03, 0x05, 0x07, 0x00}, CompressionFormat::Stm);
    EXPECT_EQ(stm.CellsWide, 3);
    EXPECT_EQ(stm.Entries, std::vector<TilemapEntry>(3, TilemapEntry{7}));
    // The uncompressed reader takes the two bytes as one word, 7, and has no width to give.
    const DecodedTilemap raw = DecodeTilemapBin({0x07, 0x00}, CompressionFormat::Uncompressed);
    EXPECT_FALSE(raw.CellsWide.has_value());
    EXPECT_EQ(raw.Entries, std::vector<TilemapEntry>{TilemapEntry{7}});
}

// Each channel level is scaled to 0-255. Master System levels 0-3 step by 85, so 2, 1, 2 give 170,
// 85, 170. Game Gear levels 0-15 step by 17, so 8, 4, 12 give 136, 68, 204.
TEST(DecodePaletteBin, ExpandsConsoleLevelsToFullRange) {
    // Master System --BBGGRR: 0x26 is red 2, green 1, blue 2; the top two bits are unused.
    EXPECT_EQ(
        DecodePaletteBin({0x00, 0x3F, 0x03, 0x26, 0xC0}, PaletteFormat::Sms),
        (std::vector<Color>{{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {170, 85, 170}, {0, 0, 0}}));
    // Game Gear ----BBBBGGGGRRRR, low byte first: 0x0C48 is red 8, green 4, blue 12.
    EXPECT_EQ(DecodePaletteBin({0xFF, 0x0F, 0x48, 0x0C, 0x00, 0xF0}, PaletteFormat::Gg),
              (std::vector<Color>{{255, 255, 255}, {136, 68, 204}, {0, 0, 0}}));
}

TEST(GuessCompressionFormatFromPath, MatchesCatalogueExtensionsInAnyCase) {
    const struct {
        const char* Path;
        std::optional<CompressionFormat> Expected;
    } cases[] = {
        {"tiles.bin", CompressionFormat::Uncompressed},
        {"TILES.BIN", CompressionFormat::Uncompressed},
        {"out/tiles.ZX7", CompressionFormat::Zx7},
        {"tiles.aPLib", CompressionFormat::ApLib},
        {"tiles.aplib", CompressionFormat::ApLib},
        {"tiles.psgcompr", CompressionFormat::PsGaiden},
        {"tiles.stc0compr", CompressionFormat::Stc0},
        {"tiles.Stc4Compr", CompressionFormat::Stc4},
        {"font.1bpp", CompressionFormat::Raw1Bpp},
        {"font.2bpp", CompressionFormat::Raw2Bpp},
        {"map.stmcompr", CompressionFormat::Stm},
        {"map.tar.zx7", CompressionFormat::Zx7},
        {"tiles.dat", std::nullopt},
        {"tiles", std::nullopt},
        {"tiles.", std::nullopt},
        {"zx7", std::nullopt},
        {"data.zx7/tiles", std::nullopt},
        {"tiles.raw", std::nullopt},
    };
    // The extension is what follows the last dot of the file's own name, so 'map.tar.zx7' is ZX7.
    // 'tiles.', 'zx7' and 'data.zx7/tiles' have no extension, and unknown ones such as .dat give
    // nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(GuessCompressionFormatFromPath(c.Path), c.Expected) << c.Path;
    }
}

} // namespace
} // namespace kestrow
