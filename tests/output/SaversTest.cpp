/*
 * Checks the binary savers against exact bytes. Tiles come out as 4-bit planar rows, and tilemap
 * words are written low byte first, with the tile number plus offset in bits 0-8 and the four
 * TilemapEntry flags in bits 9-12. Refused inputs must leave an existing file's bytes as they were
 * and must not create a new one. Failures to open or write come back as runtime_error texts that
 * name the path. Palette bytes and the smallest encoding of every catalogue format are checked the
 * same way, against byte lists or against each format's own decoder.
 */
#include "output/Savers.hpp"

#include "support/Bytes.hpp"
#include "support/TestFiles.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::Repeat;

// Gives each TEST_F a fresh ScratchDir; Dir.File names a path inside it, so saved files from
// different tests don't meet.
class Savers : public ::testing::Test {
protected:
    test::ScratchDir Dir;
};

// Saved below with width 2. In the offset-0 bytes, entry 1's flag lands on bit 9 (0x0200), and
// entry 3's three flags land on bits 10-12 (0x1C00). The highest tile named is 2, which the offset
// cases push toward 511.
const std::vector<TilemapEntry> SmallMap = {
    {0, false, false, false, false},
    {0, true, false, false, false},
    {1, false, false, false, false},
    {2, false, true, true, true},
};

TEST_F(Savers, WriteUncompressedTilesAndTilemapExactly) {
    Tile ones;
    ones.Pixels.fill(1);
    Tile corner;
    corner.Pixels[0] = 15;
    const std::string tiles = Dir.File("tiles.bin");
    // The 100 stale bytes outnumber the 64 written, so the exact comparison also proves the old
    // file was truncated, not patched in place.
    test::WriteFileBytes(tiles, Bytes(100, 0xEE));
    SaveTilesBin(tiles, {ones, corner}, CompressionFormat::Uncompressed);
    // Each row is four plane bytes, with the leftmost pixel in bit 7. All-ones sets only plane 0,
    // giving FF 00 00 00 for each of 8 rows. The corner's pixel 15 sets bit 7 of every plane in
    // row 0, giving 80 80 80 80 and then 28 zero bytes.
    EXPECT_EQ(test::ReadFileBytes(tiles),
              Concat({Repeat({0xFF, 0x00, 0x00, 0x00}, 8), Repeat({0x80}, 4), Bytes(28, 0)}));

    // An empty tile list still creates the file, and it holds zero bytes, replacing the 64 from
    // before.
    SaveTilesBin(tiles, {}, CompressionFormat::Uncompressed);
    EXPECT_TRUE(std::filesystem::exists(tiles));
    EXPECT_EQ(std::filesystem::file_size(tiles), 0u);

    // Each word is the tile plus the offset, OR'd with the flags. With offset 509, entry 1 is 509
    // | 0x200 = 0x3FD, written FD 03. Entry 3 is 511 | 0x1C00 = 0x1DFF, written FF 1D, where 511
    // is the last index that fits.
    const struct {
        std::int32_t Offset;
        Bytes File;
    } maps[] = {
        {0, {0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x1C}},
        {3, {0x03, 0x00, 0x03, 0x02, 0x04, 0x00, 0x05, 0x1C}},
        {509, {0xFD, 0x01, 0xFD, 0x03, 0xFE, 0x01, 0xFF, 0x1D}},
    };
    const std::string map = Dir.File("map.bin");
    for (const auto& c : maps) {
        SaveTilemapBin(map, SmallMap, 2, CompressionFormat::Uncompressed, c.Offset);
        EXPECT_EQ(test::ReadFileBytes(map), c.File) << "offset " << c.Offset;
    }
}

// A word holds 9 bits of a tile number, so a map that names tile 512 or more would show other
// tiles; it is refused in every format, with or without an offset, and no file is written.
TEST_F(Savers, RefuseTileNumbersPastNineBitsWithoutAnOffsetToo) {
    // Entry i names tile i, so entries 512-599 overflow; the message must name 512, the first one
    // met in map order.
    std::vector<TilemapEntry> map(600);
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i].TileIndex = static_cast<std::int32_t>(i);
    }
    const std::string path = Dir.File("map.bin");
    // Compressed formats are included: the range check applies to all four, and none of them may
    // leave a file behind.
    for (const auto format : {CompressionFormat::Uncompressed, CompressionFormat::Zx7,
                              CompressionFormat::ApLib, CompressionFormat::Stm}) {
        // The inner catch checks the message and rethrows, so EXPECT_THROW still sees a
        // runtime_error.
        EXPECT_THROW(
            {
                try {
                    SaveTilemapBin(path, map, 600, format, 0);
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "Tile index 512 + offset 0 = 512, which doesn't fit "
                                               "in the tilemap's 9-bit tile index field (0-511).");
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(path)) << CompressionFormatName(format);
    }
    // Tiles 0-511 make the largest map that fits. That is 512 words, or 1024 bytes, and the last
    // word is 511 = 0x01FF, written FF 01.
    map.resize(512);
    SaveTilemapBin(path, map, 512, CompressionFormat::Uncompressed, 0);
    const Bytes file = test::ReadFileBytes(path);
    ASSERT_EQ(file.size(), 1024u);
    EXPECT_EQ(file[2 * 511], 0xFF);
    EXPECT_EQ(file[2 * 511 + 1], 0x01);
}

TEST_F(Savers, PaletteAndPriorityOptionsChangeOnlyBits11And12) {
    // The 24x8 image is three 8x8 cells side by side. Index 15 is row 0, column 15, which is the
    // top-right of cell 1. Index 17 is row 0, column 1, which lies in cell 2.
    IndexedImage image{24, 8, {}, std::vector<std::uint8_t>(24 * 8, 0)};
    image.Pixels[0] = 3;  // cell 0 top-left
    image.Pixels[15] = 3; // cell 1 top-right: cell 0 mirrored
    image.Pixels[17] = 4; // cell 2
    // The two calls differ only in their last two arguments. Both find cell 1 to be tile 0
    // mirrored, which shows as 0x0200 in the second plain word.
    const TileSet plain = ExtractTiles(image, true, true, false, false, false);
    const TileSet flagged = ExtractTiles(image, true, true, false, true, true);

    const std::string plainTiles = Dir.File("plain.tiles");
    const std::string flaggedTiles = Dir.File("flagged.tiles");
    SaveTilesBin(plainTiles, plain.Tiles, CompressionFormat::Uncompressed);
    SaveTilesBin(flaggedTiles, flagged.Tiles, CompressionFormat::Uncompressed);
    // Those two arguments must leave the tile data byte-for-byte the same.
    EXPECT_EQ(test::ReadFileBytes(plainTiles), test::ReadFileBytes(flaggedTiles));

    const std::string plainMap = Dir.File("plain.map");
    const std::string flaggedMap = Dir.File("flagged.map");
    SaveTilemapBin(plainMap, plain.Tilemap, 3, CompressionFormat::Uncompressed, 0);
    SaveTilemapBin(flaggedMap, flagged.Tilemap, 3, CompressionFormat::Uncompressed, 0);
    EXPECT_EQ(test::ReadFileBytes(plainMap), (Bytes{0x00, 0x00, 0x00, 0x02, 0x01, 0x00}));
    // Every flagged word gains 0x1800, which is bits 11 and 12: 0x0000 becomes 0x1800, the
    // mirrored 0x0200 becomes 0x1A00, and tile 1 becomes 0x1801.
    EXPECT_EQ(test::ReadFileBytes(flaggedMap), (Bytes{0x00, 0x18, 0x00, 0x1A, 0x01, 0x18}));
}

TEST_F(Savers, RefuseBeforeTouchingTheFile) {
    const std::vector<Tile> tiles(2);
    const std::string noCase = " has no case in this switch -- SupportsTiles/SupportsTilemap "
                               "must be out of sync with it.";
    // The first value past the catalogue's formats.
    const auto outside = static_cast<CompressionFormat>(CompressionFormatTable().size());
    // A value outside the catalogue is named Unknown by both savers. The tile saver reaches the
    // switch's fallback text, while the tilemap saver reports the value as unsupported.
    const struct {
        std::function<void(const std::string&)> Save;
        std::string Message;
    } cases[] = {
        {[&](const std::string& p) { SaveTilesBin(p, tiles, CompressionFormat::Stm); },
         "STM doesn't support tile data."},
        {[&](const std::string& p) { SaveTilesBin(p, tiles, outside); }, "Unknown" + noCase},
        {[](const std::string& p) {
             SaveTilemapBin(p, SmallMap, 2, CompressionFormat::PsGaiden, 0);
         },
         "PSGaiden doesn't support tilemap data."},
        {[](const std::string& p) { SaveTilemapBin(p, SmallMap, 2, CompressionFormat::Stc0, 0); },
         "STC0 doesn't support tilemap data."},
        {[](const std::string& p) {
             SaveTilemapBin(p, SmallMap, 2, CompressionFormat::Raw1Bpp, 0);
         },
         "1bpp raw doesn't support tilemap data."},
        {[&](const std::string& p) { SaveTilemapBin(p, SmallMap, 2, outside, 0); },
         "Unknown doesn't support tilemap data."},
        {[](const std::string& p) {
             // SmallMap's tile 2 plus 510 is 512, one past the field. In the Zx7 case, offset -1
             // on tile 0 is refused on the low side.
             SaveTilemapBin(p, SmallMap, 2, CompressionFormat::Uncompressed, 510);
         },
         "Tile index 2 + offset 510 = 512, which doesn't fit in the tilemap's 9-bit tile index "
         "field (0-511)."},
        {[](const std::string& p) { SaveTilemapBin(p, SmallMap, 2, CompressionFormat::Zx7, -1); },
         "Tile index 0 + offset -1 = -1, which doesn't fit in the tilemap's 9-bit tile index "
         "field (0-511)."},
    };
    const std::string existing = Dir.File("existing.bin");
    const std::string fresh = Dir.File("fresh.bin");
    // Each case is tried on both paths: the existing file must keep 1 2 3, and the fresh path must
    // never appear.
    for (const auto& c : cases) {
        // The existing file is rewritten for each case, so one case's damage can't hide behind the
        // next.
        test::WriteFileBytes(existing, {1, 2, 3});
        for (const std::string& path : {existing, fresh}) {
            try {
                c.Save(path);
                ADD_FAILURE() << "no error for " << c.Message;
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), c.Message);
            }
        }
        EXPECT_EQ(test::ReadFileBytes(existing), (Bytes{1, 2, 3})) << c.Message;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << c.Message;
    }
}

// kestrow asks for the refusal instead of catching it; both must say the same.
TEST_F(Savers, TilemapRefusalIsWhatTheEncoderRefuses) {
    const struct {
        CompressionFormat Format;
        std::int32_t Offset;
    } cases[] = {
        {CompressionFormat::Uncompressed, 0}, {CompressionFormat::Stm, 509},
        {CompressionFormat::PsGaiden, 0},     {CompressionFormat::Uncompressed, 510},
        {CompressionFormat::Zx7, -1},
    };
    // Stm with offset 509 puts tile 2 at 511, the last accepted value. The helper and the encoder
    // must therefore agree on acceptance, not only on refusals.
    for (const auto& c : cases) {
        SCOPED_TRACE(CompressionFormatName(c.Format) + std::string(", offset ") +
                     std::to_string(c.Offset));
        // The refusal text is computed without encoding. An accepted case must encode without
        // throwing, and a refused one must throw exactly that text.
        const std::optional<std::string> refusal = TilemapRefusal(SmallMap, c.Format, c.Offset);
        try {
            EncodeTilemapBin(SmallMap, 2, c.Format, c.Offset);
            EXPECT_EQ(refusal, std::nullopt);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(refusal, std::string(error.what()));
        }
    }
}

TEST_F(Savers, OpenNoFileWhenTheCompressorFails) {
    // A one-byte width header cannot hold 256 cells.
    const std::vector<TilemapEntry> wide(256);
    const std::string existing = Dir.File("existing.stm");
    const std::string fresh = Dir.File("fresh.stm");
    test::WriteFileBytes(existing, {1, 2, 3});
    // The failure comes from the compressor, after the tile-range and format checks pass. Neither
    // path may change, so the whole stream must exist before any file is opened.
    for (const std::string& path : {existing, fresh}) {
        EXPECT_ANY_THROW(SaveTilemapBin(path, wide, 256, CompressionFormat::Stm, 0));
    }
    EXPECT_EQ(test::ReadFileBytes(existing), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST_F(Savers, ReportPathsThatCannotBeWritten) {
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {Dir.File("missing/out.bin"),
         "Couldn't open file for writing: " + Dir.File("missing/out.bin")},
        {Dir.Path().string(), "Couldn't open file for writing: " + Dir.Path().string()},
        // A few bytes stay buffered until the file is flushed; only then is the disk full.
        {KESTROW_FULL_DEVICE, "Couldn't write file: " KESTROW_FULL_DEVICE},
    };
    // Offset 4 keeps SmallMap's tiles at 4-6, inside the 9-bit field, so only the open or the
    // write can fail. The paths are a missing parent directory, the scratch directory itself and a
    // full device.
    for (const auto& c : cases) {
        try {
            SaveTilesBin(c.Path, std::vector<Tile>(1), CompressionFormat::Uncompressed);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
        try {
            SaveTilemapBin(c.Path, SmallMap, 2, CompressionFormat::Uncompressed, 4);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

// Black, white, red and a colour with a different level on every channel.
const std::vector<Color> PaletteOfFour = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {128, 64, 200}};

// The SMS byte is --BBGGRR, two bits a channel. (128, 64, 200) rounds to 2, 1, 2, giving 0b100110
// = 0x26. The GG word is ----BBBBGGGGRRRR, low byte first. The same colour gives R 8, G 4, B 12,
// which is word 0x0C48, written 48 0C.
TEST(SavePaletteBin, WritesTheColourValuesInPaletteOrder) {
    test::ScratchDir dir;
    const struct {
        PaletteFormat Format;
        std::vector<Color> Palette;
        test::Bytes Bytes;
    } cases[] = {
        {PaletteFormat::Sms, PaletteOfFour, {0x00, 0x3F, 0x03, 0x26}},
        {PaletteFormat::Gg, PaletteOfFour, {0x00, 0x00, 0xFF, 0x0F, 0x0F, 0x00, 0x48, 0x0C}},
        {PaletteFormat::Sms, {}, {}},
        {PaletteFormat::Gg, std::vector<Color>(256, Color{255, 0, 0}),
         [] {
             // 256 Game Gear reds make 512 bytes of 0F 00. That is still under the 600 stale
             // bytes, so truncation is checked at full size too.
             test::Bytes redWords;
             for (int k = 0; k < 256; ++k) {
                 redWords.insert(redWords.end(), {0x0F, 0x00});
             }
             return redWords;
         }()},
    };
    const std::string path = dir.File("palette.bin");
    for (const auto& c : cases) {
        // A longer file left from before must be replaced, not overwritten in place.
        test::WriteFileBytes(path, test::Bytes(600, 0xAA));
        SavePaletteBin(path, c.Palette, c.Format);
        EXPECT_EQ(test::ReadFileBytes(path), c.Bytes);
    }
}

// Cl123 is refused before any open, so its path must not exist afterwards. A one-colour palette is
// one SMS byte or one two-byte GG word, each small enough to sit in the stream buffer until flush.
TEST(SavePaletteBin, ReportsEveryFailure) {
    test::ScratchDir dir;
    const std::string missing = dir.File("missing/palette.bin");
    const std::string untouched = dir.File("palette.bin");
    const struct {
        std::string Path;
        PaletteFormat Format;
        std::string Message;
    } cases[] = {
        {untouched, PaletteFormat::Cl123,
         "cl123 is a symbolic-constant text format, not a binary one -- there's no file to "
         "save."},
        {missing, PaletteFormat::Sms, "Couldn't open file for writing: " + missing},
        // One byte stays in the stream's buffer; the full disk only shows when it is flushed.
        {KESTROW_FULL_DEVICE, PaletteFormat::Sms, "Couldn't write file: " KESTROW_FULL_DEVICE},
        {KESTROW_FULL_DEVICE, PaletteFormat::Gg, "Couldn't write file: " KESTROW_FULL_DEVICE},
    };
    for (const auto& c : cases) {
        try {
            SavePaletteBin(c.Path, {{255, 255, 255}}, c.Format);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

// The smallest encoding gives a stream the same decoders read back, never larger than the default
// one; a format without a second encoder writes its default stream.
TEST(EncodeTilesBin, SmallestEncodingIsReadBackAndNeverLarger) {
    // Pixel p of tile i is (p * (i % 7 + 1) + i / 5) % 16, which keeps every value within a 4-bit
    // pixel's 0-15.
    std::vector<Tile> tiles(40);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        for (std::size_t p = 0; p < 64; ++p) {
            tiles[i].Pixels[p] = static_cast<std::uint8_t>((p * (i % 7 + 1) + i / 5) % 16);
        }
    }
    // In each block of 40 entries, the first 30 cycle through tiles 0-2 and the last 10 name tiles
    // 30-39, all within the 40 tiles. Width 20 makes the map 15 rows.
    std::vector<TilemapEntry> tilemap(300);
    for (std::size_t i = 0; i < tilemap.size(); ++i) {
        tilemap[i].TileIndex = static_cast<std::int32_t>(i % 40 < 30 ? i % 3 : i % 40);
    }
    // A smaller stream may differ from the default one, so the two are compared through the
    // format's decoder. Identical bytes are required only when the format has no Smallest encoder.
    for (const CompressionFormatInfo& format : CompressionFormatTable()) {
        SCOPED_TRACE(format.Name);
        if (format.Tiles.Encode != nullptr) {
            const Bytes plain = EncodeTilesBin(tiles, format.Format);
            const Bytes smallest = EncodeTilesBin(tiles, format.Format, Encoding::Smallest);
            EXPECT_EQ(format.Tiles.Decode(smallest), format.Tiles.Decode(plain));
            EXPECT_LE(smallest.size(), plain.size());
            if (format.Tiles.Smallest == nullptr) {
                EXPECT_EQ(smallest, plain);
            }
        }
        if (format.Tilemap.Encode != nullptr) {
            const Bytes plain = EncodeTilemapBin(tilemap, 20, format.Format, 0);
            const Bytes smallest =
                EncodeTilemapBin(tilemap, 20, format.Format, 0, Encoding::Smallest);
            // Only the decoded words are compared, not the rest of what Decode returns.
            EXPECT_EQ(format.Tilemap.Decode(smallest).Words, format.Tilemap.Decode(plain).Words);
            EXPECT_LE(smallest.size(), plain.size());
            if (format.Tilemap.Smallest == nullptr) {
                EXPECT_EQ(smallest, plain);
            }
        }
    }
}

} // namespace
} // namespace kestrow
