#pragma once

#include "base/Console.hpp"
#include "image/IndexedImage.hpp"
#include "quantise/Oklab.hpp"

#include <cstddef>
#include <vector>

namespace kestrow {

// Every colour a console shows (the Master System: 2 bits per channel, levels 0, 85, 170, 255,
// 64 colours; the Game Gear: 4 bits, n * 17, 4096 colours), with its Oklab position. Entry k is the
// colour of the console's colour value k: the Master System byte --BBGGRR or the Game Gear word
// ----BBBBGGGGRRRR, so kestrow's colour conversion gives each entry back its own value.
struct ConsoleGamut {
    Console Target = Console::MasterSystem;
    std::vector<Color> Colours;
    std::vector<Lab> Positions;
};

ConsoleGamut MakeConsoleGamut(Console target);

// The entry the console shows `colour` as: each channel rounded as kestrow rounds it for its
// palette file (the console's own rule, which kestrow-inspect check reports).
std::size_t RoundedEntry(const ConsoleGamut& gamut, const Color& colour);

// The console colour of RoundedEntry.
Color RoundToConsole(const ConsoleGamut& gamut, const Color& colour);

inline bool IsGrey(const Color& colour) {
    return colour.R == colour.G && colour.G == colour.B;
}

// Which of a set of console colours a colour is shown as: the one with the lowest rank. The
// colour's own rounding always comes first, so a colour the set holds is never moved; otherwise
// the nearest in Oklab, except that a colour the console rounds to a grey goes to a tinted
// colour only when the set holds no grey.
inline constexpr float OwnRoundingRank = -1.0f;
// More than any Oklab distance between two colours.
inline constexpr float TintedForGreyPenalty = 10.0f;

inline float ShowingRank(bool ownRounding, bool tintedForGrey, float distance) {
    return ownRounding     ? OwnRoundingRank
           : tintedForGrey ? distance + TintedForGreyPenalty
                           : distance;
}

// The gamut entries one level away from entry `entry` on one or more channels (up to 26).
std::vector<std::size_t> NeighbouringConsoleColours(const ConsoleGamut& gamut, std::size_t entry);

} // namespace kestrow
