#pragma once

#include "quantise/ConsoleColours.hpp"
#include "quantise/Oklab.hpp"

#include <cstddef>
#include <vector>

namespace kestrow {

// One colour of a picture's histogram: where it lies in Oklab and how many pixels show it.
struct WeightedColour {
    Color Colour;
    Lab Position;
    double Weight = 0;
};

// The total visible error of showing every colour as the nearest of the chosen gamut entries:
// the sum over the colours of weight x Oklab distance.
double TotalError(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                  const std::vector<std::size_t>& chosen);

// At most `count` gamut entries (count >= 1) that make TotalError small, without repeats.
//  - When the colours' nearest console colours number `count` or fewer, those are chosen: no
//    choice can do better.
//  - On the Master System (64 colours) the choice is a k-medoids search over the whole gamut:
//    colours are added one at a time, each the one that lowers the error most, then any chosen
//    colour is swapped for any other while a swap lowers the error.
//  - On the Game Gear (4096 colours) the histogram is clustered in Oklab (weighted k-means),
//    each cluster centre snapped to its nearest console colour, and then any chosen colour is
//    moved to a grid neighbour while that lowers the error.
// Either search also starts from the `count` most frequent console colours (each colour taken
// as its nearest console colour) and keeps whichever ends lower, so the result is never worse
// than mapping to the most frequent console colours; the Game Gear search also starts from the
// Master System choice (whose colours the Game Gear has too), so it never does worse than that.
std::vector<std::size_t> ChooseConsoleColours(const std::vector<WeightedColour>& colours,
                                              const ConsoleGamut& gamut, std::size_t count);

// The `count` console colours that the most pixels are nearest to, most frequent first: the
// simple choice that ChooseConsoleColours is measured against.
std::vector<std::size_t> MostFrequentConsoleColours(const std::vector<WeightedColour>& colours,
                                                    const ConsoleGamut& gamut, std::size_t count);

} // namespace kestrow
