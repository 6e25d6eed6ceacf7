/*
 * Tests MeasureFormatSizes on tile sets built by hand, with no image or extraction involved. The
 * first test checks the table's shape: each catalogue format appears as often as its support for
 * tiles or tilemaps says, sized rows come in nondecreasing order before any refusal, a smallest
 * encoding never beats its default row by being larger, and three byte counts are fixed. The
 * second test runs a table of cases, each naming one format's row and the exact refusal text
 * expected there, or an empty text where the row must carry a size.
 */
#include "analysis/FormatSizes.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

// Returns the first row of the given format, or nullptr when none matches; where a format has both
// a default and a smallest-encoding row, which one is found follows the table's order.
const FormatSize* Find(const std::vector<FormatSize>& sizes, CompressionFormat format) {
    for (const FormatSize& size : sizes) {
        if (size.Format == format) {
            return &size;
        }
    }
    return nullptr;
}

// A map of cellsWide x 2 cells over the tiles, one tile repeated throughout.
TileSet RepeatedTile(std::int32_t cellsWide, std::uint8_t colour) {
    // Every pixel takes `colour` except index 9, set to 1, so the tile is not one flat colour.
    TileSet tileSet;
    Tile tile;
    tile.Pixels.fill(colour);
    tile.Pixels[9] = 1;
    tileSet.Tiles = {tile};
    tileSet.TilesWide = cellsWide;
    tileSet.TilesHigh = 2;
    // Two rows of cellsWide default entries, so RepeatedTile(40, 3) gives 80 cells.
    tileSet.Tilemap.assign(static_cast<std::size_t>(2 * cellsWide), TilemapEntry{});
    return tileSet;
}

TEST(MeasureFormatSizes, ListsEveryFormatOnceSmallestFirstThenRefusals) {
    // Tile offset 0: 40 x 2 cells over one tile, whose highest colour is 3.
    const FormatSizeTable table = MeasureFormatSizes(RepeatedTile(40, 3), 0);
    // One row per format of the catalogue that holds the kind of data, and no other.
    for (const CompressionFormatInfo& format : CompressionFormatTable()) {
        SCOPED_TRACE(format.Name);
        const auto rows = [&](const std::vector<FormatSize>& sizes) {
            return std::count_if(sizes.begin(), sizes.end(), [&](const FormatSize& size) {
                return size.Format == format.Format;
            });
        };
        // A second row for the format's smallest encoding, where it has one.
        const auto expected = [&](FormatContents contents) {
            // Expected rows for one format: 0 if it cannot hold that kind of data, 2 if it also
            // has a smallest encoding, otherwise 1.
            return !SupportsContents(format.Format, contents)     ? 0
                   : HasSmallestEncoding(format.Format, contents) ? 2
                                                                  : 1;
        };
        EXPECT_EQ(rows(table.Tiles), expected(FormatContents::Tiles));
        EXPECT_EQ(rows(table.Tilemap), expected(FormatContents::Tilemap));
    }
    for (const auto* sizes : {&table.Tiles, &table.Tilemap}) {
        bool refusalSeen = false;
        for (std::size_t i = 0; i < sizes->size(); ++i) {
            const FormatSize& size = (*sizes)[i];
            SCOPED_TRACE(CompressionFormatName(size.Format));
            // A row carries a byte count exactly when its refusal text is empty.
            EXPECT_EQ(size.Bytes.has_value(), size.Refusal.empty());
            // Once a refused row has been seen, any later row with a size fails; neighbouring
            // sized rows must not shrink.
            refusalSeen = refusalSeen || !size.Bytes;
            EXPECT_FALSE(refusalSeen && size.Bytes) << "a size after a refusal";
            if (i > 0 && size.Bytes && (*sizes)[i - 1].Bytes) {
                EXPECT_LE(*(*sizes)[i - 1].Bytes, *size.Bytes);
            }
        }
    }
    // The smallest encoding is never larger than the default one.
    for (const auto* sizes : {&table.Tiles, &table.Tilemap}) {
        for (const FormatSize& best : *sizes) {
            if (best.Encoding == Encoding::Smallest) {
                const auto plain =
                    std::find_if(sizes->begin(), sizes->end(), [&](const FormatSize& s) {
                        return s.Format == best.Format && s.Encoding == Encoding::Default;
                    });
                // A smallest-encoding row needs a default row of the same format to compare
                // against.
                ASSERT_NE(plain, sizes->end());
                EXPECT_LE(*best.Bytes, *plain->Bytes) << CompressionFormatName(best.Format);
            }
        }
    }
    // One tile of 32 bytes; 80 cells of 2 bytes; 2bpp keeps 16 bytes of the tile.
    EXPECT_EQ(Find(table.Tiles, CompressionFormat::Uncompressed)->Bytes, 32u);
    // 2bpp keeps 2 of the 4 bitplanes, so 64 pixels take 16 bytes instead of 32; the tilemap's 160
    // is 80 cells of 2 bytes each.
    EXPECT_EQ(Find(table.Tiles, CompressionFormat::Raw2Bpp)->Bytes, 16u);
    EXPECT_EQ(Find(table.Tilemap, CompressionFormat::Uncompressed)->Bytes, 160u);
}

// A map whose second cell names the given tile.
TileSet NamingTile(std::int32_t tileIndex) {
    // RepeatedTile(1, 1) has exactly 2 cells, so index 1 is the last one.
    TileSet tileSet = RepeatedTile(1, 1);
    tileSet.Tilemap[1].TileIndex = tileIndex;
    return tileSet;
}

// Shared by both tile-512 cases, where the uncompressed and STM rows refuse with the same text.
constexpr const char* TileFiveTwelve = "Tile index 512 + offset 0 = 512, which doesn't fit in the "
                                       "tilemap's 9-bit tile index field (0-511).";

TEST(MeasureFormatSizes, NamesWhyAFormatCannotHoldTheData) {
    const struct {
        const char* Name;
        TileSet Set;
        std::int32_t TileOffset;
        bool Tiles; // the refusal is in the tile list, else in the tilemap list
        CompressionFormat Format;
        const char* Refusal;
    } cases[] = {
        {"1bpp with colour 3", RepeatedTile(4, 3), 0, true, CompressionFormat::Raw1Bpp,
         "1bpp raw keeps colours 0-1 only; the tiles use colours up to 3."},
        {"2bpp with colour 9", RepeatedTile(4, 9), 0, true, CompressionFormat::Raw2Bpp,
         "2bpp raw keeps colours 0-3 only; the tiles use colours up to 9."},
        {"1bpp with colour 17, stored as 1", RepeatedTile(4, 17), 0, true,
         CompressionFormat::Raw1Bpp, ""},
        {"STM 256 cells wide", RepeatedTile(256, 1), 0, false, CompressionFormat::Stm,
         "STM's tilemap width header is a single byte -- width must be 0-255 tiles."},
        {"tile offset past 511", RepeatedTile(4, 1), 512, false, CompressionFormat::Zx7,
         "Tile index 0 + offset 512 = 512, which doesn't fit in the tilemap's 9-bit tile index "
         "field (0-511)."},
        {"tile 512 without an offset, uncompressed", NamingTile(512), 0, false,
         CompressionFormat::Uncompressed, TileFiveTwelve},
        {"tile 512 without an offset, STM", NamingTile(512), 0, false, CompressionFormat::Stm,
         TileFiveTwelve},
        {"tile 511 without an offset", NamingTile(511), 0, false, CompressionFormat::ApLib, ""},
    };
    // A case passes only if its format's row exists, its refusal text matches exactly, and it has
    // a size exactly when the expected refusal is empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const FormatSizeTable table = MeasureFormatSizes(c.Set, c.TileOffset);
        const FormatSize* size = Find(c.Tiles ? table.Tiles : table.Tilemap, c.Format);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->Refusal, c.Refusal);
        EXPECT_EQ(size->Bytes.has_value(), c.Refusal[0] == '\0');
    }
}

} // namespace
} // namespace kestrow
