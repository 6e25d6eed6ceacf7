// The console colours chosen for a histogram: the console's own rounding when the colours fit,
// only roundings otherwise, the lowest total error on cases worked out by hand, and never worse
// than the most frequent roundings.
#include "quantise/ChooseColours.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace kestrow {
namespace {

WeightedColour Weighted(Color colour, double weight) {
    return WeightedColour{colour, ToOklab(colour), weight};
}

bool Contains(const std::vector<std::size_t>& entries, std::size_t entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

std::vector<Color> ColoursOf(const ConsoleGamut& gamut, std::vector<std::size_t> entries) {
    std::vector<Color> colours;
    for (const std::size_t entry : entries) {
        colours.push_back(gamut.Colours[entry]);
    }
    return colours;
}

TEST(ConsoleGamut, EntryKIsTheColourOfConsoleValueK) {
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    ASSERT_EQ(sms.Colours.size(), 64u);
    EXPECT_EQ(sms.Colours[0x26], (Color{170, 85, 170})); // --BBGGRR = 10 01 10
    const ConsoleGamut gg = MakeConsoleGamut(Console::GameGear);
    ASSERT_EQ(gg.Colours.size(), 4096u);
    EXPECT_EQ(gg.Colours[0x0C48], (Color{8 * 17, 4 * 17, 12 * 17}));
}

TEST(ChooseConsoleColours, ColoursThatFitGetTheConsolesOwnRounding) {
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    // Two shades of one console red, and blue: two console colours, in order of appearance.
    const std::vector<WeightedColour> colours = {Weighted({0, 0, 250}, 1), Weighted({170, 0, 0}, 5),
                                                 Weighted({168, 4, 2}, 3)};
    EXPECT_EQ(ColoursOf(sms, ChooseConsoleColours(colours, sms, 2)),
              (std::vector<Color>{{0, 0, 255}, {170, 0, 0}}));
    // Colours whose nearest console colour in Oklab is another than their rounding: a
    // near-black (Oklab: navy), a dark blue-grey (purple) and a light blue-grey (teal). Each
    // channel rounds to the nearest of 0, 85, 170 and 255.
    const std::vector<WeightedColour> greys = {Weighted({0x14, 0x0C, 0x1C}, 1),
                                               Weighted({0x30, 0x34, 0x6D}, 1),
                                               Weighted({0x86, 0x96, 0xA2}, 1)};
    EXPECT_EQ(ColoursOf(sms, ChooseConsoleColours(greys, sms, 16)),
              (std::vector<Color>{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}}));
    // The Game Gear keeps each channel's high four bits.
    const ConsoleGamut gg = MakeConsoleGamut(Console::GameGear);
    EXPECT_EQ(ColoursOf(gg, ChooseConsoleColours({Weighted({0xFF, 0xEF, 0x10}, 1)}, gg, 16)),
              (std::vector<Color>{{0xFF, 0xEE, 0x11}}));
}

TEST(ChooseConsoleColours, BeatsTheMostFrequentColoursWhereTheyMissAColour) {
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    // Two reds close together carry most pixels; a white carries fewer. The two most frequent
    // colours are both reds, so the white is shown as red; one red and the white is better.
    const std::vector<WeightedColour> colours = {
        Weighted({170, 0, 0}, 100), Weighted({255, 0, 0}, 90), Weighted({255, 255, 255}, 50)};
    const std::vector<std::size_t> frequent = MostFrequentConsoleColours(colours, sms, 2);
    EXPECT_EQ(ColoursOf(sms, frequent), (std::vector<Color>{{170, 0, 0}, {255, 0, 0}}));
    const std::vector<std::size_t> chosen = ChooseConsoleColours(colours, sms, 2);
    std::vector<Color> chosenColours = ColoursOf(sms, chosen);
    EXPECT_NE(std::find(chosenColours.begin(), chosenColours.end(), Color{255, 255, 255}),
              chosenColours.end());
    EXPECT_LT(TotalError(colours, sms, chosen), TotalError(colours, sms, frequent));
}

TEST(ChooseConsoleColours, ChoosesTheBestOfTheRoundingsAndNoOtherColour) {
    // With one colour to give for red, green and blue, a light grey would do best of all 64
    // console colours, but no colour of the picture rounds to it: the best of the three
    // roundings, found here by trying each, is the choice.
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    const std::vector<WeightedColour> colours = {Weighted({255, 0, 0}, 1), Weighted({0, 255, 0}, 1),
                                                 Weighted({0, 0, 255}, 1)};
    std::size_t bestOfAll = 0;
    for (std::size_t entry = 1; entry < 64; ++entry) {
        if (TotalError(colours, sms, {entry}) < TotalError(colours, sms, {bestOfAll})) {
            bestOfAll = entry;
        }
    }
    const std::vector<std::size_t> roundings = {0x03, 0x0C, 0x30};
    ASSERT_FALSE(Contains(roundings, bestOfAll));
    std::size_t best = roundings[0];
    for (const std::size_t entry : roundings) {
        if (TotalError(colours, sms, {entry}) < TotalError(colours, sms, {best})) {
            best = entry;
        }
    }
    EXPECT_EQ(ChooseConsoleColours(colours, sms, 1), (std::vector<std::size_t>{best}));
}

TEST(TotalError, AGreyIsShownAsAGreyWhileTheChoiceHasOne) {
    // #8A8A8A rounds to #AAAAAA; of black and #55AAAA it looks nearer the second, but a grey
    // goes to a tinted colour only when there is no grey to take.
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    const std::vector<WeightedColour> grey = {Weighted({0x8A, 0x8A, 0x8A}, 1)};
    const float toBlack = Distance(ToOklab({0x8A, 0x8A, 0x8A}), ToOklab({0, 0, 0}));
    const float toTeal = Distance(ToOklab({0x8A, 0x8A, 0x8A}), ToOklab({85, 170, 170}));
    ASSERT_LT(toTeal, toBlack);
    EXPECT_FLOAT_EQ(static_cast<float>(TotalError(grey, sms, {0x00, 0x29})), toBlack);
    EXPECT_FLOAT_EQ(static_cast<float>(TotalError(grey, sms, {0x29})), toTeal);
}

TEST(ChooseConsoleColours, NeverWorseThanTheMostFrequentColoursOnEitherConsole) {
    std::mt19937 random(11);
    for (const Console console : {Console::MasterSystem, Console::GameGear}) {
        const ConsoleGamut gamut = MakeConsoleGamut(console);
        for (int round = 0; round < 20; ++round) {
            // On the Game Gear, enough colours that the search runs over more roundings than it
            // tabulates.
            std::vector<WeightedColour> colours;
            for (int k = 0; k < (console == Console::MasterSystem ? 60 : 150); ++k) {
                colours.push_back(Weighted({static_cast<std::uint8_t>(random()),
                                            static_cast<std::uint8_t>(random()),
                                            static_cast<std::uint8_t>(random())},
                                           1 + random() % 500));
            }
            const std::size_t count = 1 + random() % 16;
            const std::vector<std::size_t> chosen = ChooseConsoleColours(colours, gamut, count);
            EXPECT_LE(chosen.size(), count);
            std::vector<std::size_t> sorted = chosen;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
            std::vector<std::size_t> roundings;
            for (const WeightedColour& colour : colours) {
                roundings.push_back(RoundedEntry(gamut, colour.Colour));
            }
            for (const std::size_t entry : chosen) {
                EXPECT_TRUE(Contains(roundings, entry)) << entry;
            }
            EXPECT_LE(
                TotalError(colours, gamut, chosen),
                TotalError(colours, gamut, MostFrequentConsoleColours(colours, gamut, count)));
        }
    }
}

} // namespace
} // namespace kestrow
