/*
 * Tests the compression-format catalogue three ways: the per-value answers (name, file extension,
 * tile and tilemap support), the reading of format words, and the guessing of a format from a file
 * path. Each test walks a table of cases and checks every case against the catalogue's free
 * functions. Values outside the enumeration are checked too, and must get the fixed "Unknown" /
 * "bin" / tiles-only answers.
 */
#include "formats/FormatCatalogue.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

// The formats kestrow has always had keep their values, names and extensions; the values past the
// catalogue get the fixed answers.
TEST(FormatCatalogue, AnswersForEveryValueAndOutsideTheEnumeration) {
    // The first value past the table moves with the table's size, so adding a format to
    // CompressionFormatTable changes which value this case checks.
    const auto pastTheTable = static_cast<std::int32_t>(CompressionFormatTable().size());
    const struct {
        std::int32_t Value;
        std::string Name;
        std::string Extension;
        bool Tiles;
        bool Tilemap;
    } cases[] = {
        {0, "Uncompressed", "bin", true, true}, {1, "STC0", "stc0compr", true, false},
        {2, "STC4", "stc4compr", true, false},  {3, "PSGaiden", "psgcompr", true, false},
        {4, "ZX7", "zx7", true, true},          {5, "aPLib", "aPLib", true, true},
        {6, "1bpp raw", "1bpp", true, false},   {7, "2bpp raw", "2bpp", true, false},
        {8, "STM", "stmcompr", false, true},    {pastTheTable, "Unknown", "bin", true, false},
        {-1, "Unknown", "bin", true, false},    {1000, "Unknown", "bin", true, false},
    };
    for (const auto& c : cases) {
        // Values such as -1 and 1000 are cast into the enumeration without naming a member, and
        // every lookup below must still answer for them.
        const auto format = static_cast<CompressionFormat>(c.Value);
        // FindCompressionFormat is expected to return null exactly for the cases named "Unknown",
        // so no catalogued format may carry that name.
        EXPECT_EQ(FindCompressionFormat(format) != nullptr, c.Name != "Unknown");
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(CompressionFormatName(format), c.Name);
        EXPECT_EQ(CompressionFormatFileExtension(format), c.Extension);
        EXPECT_EQ(SupportsTiles(format), c.Tiles);
        EXPECT_EQ(SupportsTilemap(format), c.Tilemap);
    }
}

// Words match only whole and in any case: "RAW", "Bin" and "UNCOMPRESSED" all give Uncompressed.
// Surrounding spaces, a prefix such as "zx", the empty string and an extension such as "psgcompr"
// give nullopt.
TEST(FormatCatalogue, ReadsFormatWordsWholeInAnyCase) {
    const struct {
        const char* Word;
        std::optional<CompressionFormat> Expected;
    } compression[] = {
        {"ZX7", CompressionFormat::Zx7},
        {"Zx7", CompressionFormat::Zx7},
        {"APLIB", CompressionFormat::ApLib},
        {"RAW", CompressionFormat::Uncompressed},
        {"Bin", CompressionFormat::Uncompressed},
        {"UNCOMPRESSED", CompressionFormat::Uncompressed},
        {"psgaiden", CompressionFormat::PsGaiden},
        {"stc0", CompressionFormat::Stc0},
        {"STC4", CompressionFormat::Stc4},
        {"1bpp", CompressionFormat::Raw1Bpp},
        {"2BPP", CompressionFormat::Raw2Bpp},
        {"Stm", CompressionFormat::Stm},
        {" zx7", std::nullopt},
        {"zx7 ", std::nullopt},
        {"zx", std::nullopt},
        {"", std::nullopt},
        {"psgcompr", std::nullopt},
    };
    for (const auto& c : compression) {
        // The word is quoted so that leading or trailing spaces show in a failure.
        EXPECT_EQ(ParseCompressionFormat(c.Word), c.Expected) << "'" << c.Word << "'";
    }
}

// The cases expect only the last extension of the file name to count, in any case: "map.tar.zx7"
// gives Zx7. "data.zx7/tiles", a bare "zx7", a trailing dot and extensions outside the catalogue
// give nothing.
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
    for (const auto& c : cases) {
        EXPECT_EQ(GuessCompressionFormatFromPath(c.Path), c.Expected) << c.Path;
    }
}

} // namespace
} // namespace kestrow
