#include "palette/Palette.hpp"

#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kestrow {
namespace {

// Black, white, red and a colour with a different level on every channel.
const std::vector<Color> MixedPalette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {128, 64, 200}};

TEST(ParsePaletteFormat, ReadsConsoleWordsAndCl123WholeInAnyCase) {
    const struct {
        const char* Word;
        std::optional<PaletteFormat> Expected;
    } cases[] = {
        {"sms", PaletteFormat::Sms},     {"GG", PaletteFormat::Gg}, {"Gg", PaletteFormat::Gg},
        {"CL123", PaletteFormat::Cl123}, {"s", std::nullopt},       {"zx7", std::nullopt},
        {" sms", std::nullopt},          {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePaletteFormat(c.Word), c.Expected) << "'" << c.Word << "'";
    }
    for (const PaletteFormat format :
         {PaletteFormat::Sms, PaletteFormat::Gg, PaletteFormat::Cl123}) {
        EXPECT_EQ(ParsePaletteFormat(PaletteFormatWord(format)), format);
    }
}

TEST(ToSmsColorByte, RoundsEachChannelToTheNearestLevel) {
    const struct {
        std::uint8_t Channel;
        std::uint8_t Level;
    } cases[] = {{0, 0}, {42, 0}, {43, 1}, {127, 1}, {128, 2}, {212, 2}, {213, 3}, {255, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.Channel});
        EXPECT_EQ(ToSmsColorByte({c.Channel, 0, 0}), c.Level);
        EXPECT_EQ(ToSmsColorByte({0, c.Channel, 0}), c.Level << 2);
        EXPECT_EQ(ToSmsColorByte({0, 0, c.Channel}), c.Level << 4);
    }
    EXPECT_EQ(ToSmsColorByte({255, 255, 255}), 0x3F);
}

TEST(ToGgColorWord, KeepsTheHighNibbleOfEachChannel) {
    const struct {
        std::uint8_t Channel;
        std::uint16_t Nibble;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {127, 7}, {128, 8}, {239, 14}, {240, 15}, {255, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.Channel});
        EXPECT_EQ(ToGgColorWord({c.Channel, 0, 0}), c.Nibble);
        EXPECT_EQ(ToGgColorWord({0, c.Channel, 0}), c.Nibble << 4);
        EXPECT_EQ(ToGgColorWord({0, 0, c.Channel}), c.Nibble << 8);
    }
    EXPECT_EQ(ToGgColorWord({255, 255, 255}), 0x0FFF);
}

TEST(PaletteText, FormatsOneItemPerColourJoinedByCommas) {
    const struct {
        std::string (*Format)(const std::vector<Color>&);
        std::string Mixed;
        std::string SingleWhite;
    } cases[] = {
        {FormatPaletteAsSmsHex, "$00,$3F,$03,$26", "$3F"},
        {FormatPaletteAsGgHex, "$00,$00,$FF,$0F,$0F,$00,$48,$0C", "$FF,$0F"},
        {FormatPaletteAsCl123Constants, "cl000,cl333,cl300,cl212", "cl333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Format(MixedPalette), c.Mixed);
        EXPECT_EQ(c.Format({{255, 255, 255}}), c.SingleWhite);
        EXPECT_EQ(c.Format({}), "");
    }
}

TEST(PadPaletteTo16, AppendsBlackUpTo16AndNeverCuts) {
    const std::vector<Color> three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const std::vector<Color> padded = PadPaletteTo16(three);
    ASSERT_EQ(padded.size(), 16u);
    EXPECT_TRUE(std::equal(three.begin(), three.end(), padded.begin()));
    EXPECT_TRUE(std::all_of(padded.begin() + 3, padded.end(), [](const Color& color) {
        return color == Color{0, 0, 0};
    }));
    EXPECT_EQ(FormatPaletteAsSmsHex(PadPaletteTo16({{255, 255, 255}})),
              "$3F,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00");
    EXPECT_EQ(PadPaletteTo16({}), std::vector<Color>(16));

    const std::vector<Color> sixteen(16, Color{9, 9, 9});
    EXPECT_EQ(PadPaletteTo16(sixteen), sixteen);
    const std::vector<Color> seventeen(17, Color{9, 9, 9});
    EXPECT_EQ(PadPaletteTo16(seventeen), seventeen);
}

TEST(DecodePaletteBin, ExpandsConsoleLevelsToFullRange) {
    // Master System --BBGGRR: 0x26 is red 2, green 1, blue 2; the top two bits are unused.
    EXPECT_EQ(
        DecodePaletteBin({0x00, 0x3F, 0x03, 0x26, 0xC0}, PaletteFormat::Sms),
        (std::vector<Color>{{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {170, 85, 170}, {0, 0, 0}}));
    // Game Gear ----BBBBGGGGRRRR, low byte first: 0x0C48 is red 8, green 4, blue 12.
    EXPECT_EQ(DecodePaletteBin({0xFF, 0x0F, 0x48, 0x0C, 0x00, 0xF0}, PaletteFormat::Gg),
              (std::vector<Color>{{255, 255, 255}, {136, 68, 204}, {0, 0, 0}}));
    try {
        DecodePaletteBin(Bytes(3), PaletteFormat::Gg);
        ADD_FAILURE() << "an odd Game Gear palette was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "A Game Gear palette has two bytes per colour, but this one has 3 bytes.");
    }
}

// A palette file read as one console's that holds the other's colours is told, by the one sign
// each format leaves: bits no colour of the format sets, or only Master System bytes in words.
TEST(DescribeForeignPaletteFile, NamesTheSignOfTheOtherConsolesFile) {
    const std::string toGameGear = ": the file looks like a Game Gear palette; give "
                                   "--palette-format gg.";
    const std::string toMasterSystem = ": the file looks like a Master System palette; give "
                                       "--palette-format sms.";
    const struct {
        Bytes File;
        PaletteFormat Format;
        std::optional<std::string> Doubt;
    } cases[] = {
        {{0x00, 0x3F, 0x03}, PaletteFormat::Sms, std::nullopt},
        // Game Gear words black and green 15: the low byte $F0 has bits 6-7 set.
        {{0x00, 0x00, 0xF0, 0x00},
         PaletteFormat::Sms,
         "byte 2 of 'p.bin' is $F0, which is no Master System colour (bits 6-7 are set)" +
             toGameGear},
        // Game Gear words white and blue 12.
        {{0xFF, 0x0F, 0x00, 0x0C}, PaletteFormat::Gg, std::nullopt},
        // Master System bytes black, red, blue ($30), black: the word $3003 sets bits 12-13.
        {{0x00, 0x00, 0x03, 0x30},
         PaletteFormat::Gg,
         "the word at byte 2 of 'p.bin' is $3003, which is no Game Gear colour (bits 12-15 are "
         "set)" +
             toMasterSystem},
        // Master System bytes stored in words: high bytes 0, low bytes with bits 6-7 clear.
        {{0x00, 0x00, 0x3F, 0x00, 0x15, 0x00},
         PaletteFormat::Gg,
         "every word of 'p.bin' has a high byte of 0 and a low byte with bits 6-7 clear, as "
         "Master System colour bytes have" +
             toMasterSystem},
        // Black alone reads the same either way; green 4 has bit 6 set in its low byte.
        {{0x00, 0x00, 0x00, 0x00}, PaletteFormat::Gg, std::nullopt},
        {{0x00, 0x00, 0x40, 0x00}, PaletteFormat::Gg, std::nullopt},
        {{0x00, 0x00, 0x3F}, PaletteFormat::Gg, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeForeignPaletteFile(c.File, "p.bin", c.Format), c.Doubt);
    }
}

} // namespace
} // namespace kestrow
