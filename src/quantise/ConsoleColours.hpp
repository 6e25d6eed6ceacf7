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
    // The entries from darkest to lightest, with their lightness: the nearest-colour search
    // only looks at entries whose lightness alone is not already too far.
    std::vector<std::size_t> ByLightness;
    std::vector<float> Lightness;
};

ConsoleGamut MakeConsoleGamut(Console target);

// The entry of the gamut that looks nearest to `colour` (at Oklab position `position`): an
// exact search, which on the Game Gear starts from the colours within one level of the
// channel-wise nearest one and then only compares entries of close enough lightness.
std::size_t NearestConsoleColour(const ConsoleGamut& gamut, const Color& colour,
                                 const Lab& position);

// The console colour that looks nearest to `colour`.
Color SnapToConsole(const ConsoleGamut& gamut, const Color& colour);

// The gamut entries one level away from entry `entry` on one or more channels (up to 26).
std::vector<std::size_t> NeighbouringConsoleColours(const ConsoleGamut& gamut, std::size_t entry);

} // namespace kestrow
