/*
 * Checks the two format-word parsers against tables that pair each word with the format it should
 * yield, or with no value when the word must be refused. Letter case is ignored, but spaces,
 * prefixes and the empty word are not. Several words name the uncompressed format. A word from one
 * family is refused by the other family's parser.
 */
#include "base/FormatCatalogue.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(FormatWords, MatchWholeWordsInAnyCase) {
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
        // Streaming the word into the failure message makes a failing row name itself, quoted so
        // that stray spaces show.
        EXPECT_EQ(ParseCompressionFormat(c.Word), c.Expected) << "'" << c.Word << "'";
    }
    const struct {
        const char* Word;
        std::optional<PaletteFormat> Expected;
    } palette[] = {
        {"sms", PaletteFormat::Sms},     {"GG", PaletteFormat::Gg}, {"Gg", PaletteFormat::Gg},
        {"CL123", PaletteFormat::Cl123}, {"s", std::nullopt},       {"zx7", std::nullopt},
    };
    for (const auto& c : palette) {
        EXPECT_EQ(ParsePaletteFormat(c.Word), c.Expected) << "'" << c.Word << "'";
    }
}

} // namespace
} // namespace kestrow
