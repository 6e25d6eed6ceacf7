// The console colours chosen for a histogram: exact when the colours fit, the lowest total
// error on cases worked out by hand, and never worse than the most frequent console colours.
#include "quantise/ChooseColours.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace kestrow {
namespace {

WeightedColour Weighted(Color colour, double weight) {
    return WeightedColour{colour, ToOklab(colour), weight};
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

TEST(NearestConsoleColour, SearchesTheWholeGameGearGamut) {
    const ConsoleGamut gg = MakeConsoleGamut(Console::GameGear);
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const Color colour{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                           static_cast<std::uint8_t>(random())};
        const Lab position = ToOklab(colour);
        float best = 1e9f;
        for (const Lab& entry : gg.Positions) {
            best = std::min(best, DistanceSquared(position, entry));
        }
        EXPECT_EQ(
            DistanceSquared(position, gg.Positions[NearestConsoleColour(gg, colour, position)]),
            best);
    }
}

TEST(ChooseConsoleColours, ColoursThatFitGetTheirOwnNearestConsoleColours) {
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    // Two shades of one console red, and blue: two console colours, in order of appearance.
    const std::vector<WeightedColour> colours = {Weighted({0, 0, 250}, 1), Weighted({170, 0, 0}, 5),
                                                 Weighted({168, 4, 2}, 3)};
    EXPECT_EQ(ColoursOf(sms, ChooseConsoleColours(colours, sms, 2)),
              (std::vector<Color>{{0, 0, 255}, {170, 0, 0}}));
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

TEST(ChooseConsoleColours, FindsTheBestSingleColourOfTheWholeGamut) {
    // With one colour to give, the best is the console colour with the least weighted distance
    // to all: found here by trying each of the 64.
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    const std::vector<WeightedColour> colours = {
        Weighted({0, 0, 0}, 3), Weighted({255, 255, 255}, 2), Weighted({200, 30, 30}, 2)};
    std::size_t best = 0;
    for (std::size_t entry = 1; entry < 64; ++entry) {
        if (TotalError(colours, sms, {entry}) < TotalError(colours, sms, {best})) {
            best = entry;
        }
    }
    EXPECT_EQ(ChooseConsoleColours(colours, sms, 1), (std::vector<std::size_t>{best}));
}

TEST(ChooseConsoleColours, NeverWorseThanTheMostFrequentColoursOnEitherConsole) {
    std::mt19937 random(11);
    const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
    for (const Console console : {Console::MasterSystem, Console::GameGear}) {
        const ConsoleGamut gamut = MakeConsoleGamut(console);
        for (int round = 0; round < 20; ++round) {
            std::vector<WeightedColour> colours;
            for (int k = 0; k < 60; ++k) {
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
            EXPECT_LE(
                TotalError(colours, gamut, chosen),
                TotalError(colours, gamut, MostFrequentConsoleColours(colours, gamut, count)));
        }
    }
}

} // namespace
} // namespace kestrow
