#pragma once

#include "quantise/ConsoleColours.hpp"
#include "quantise/Oklab.hpp"

#include <cstddef>
#include <vector>

namespace kestrow {

// One colour of a picture's histogram: where it lies in Oklab and how many pixels show it. The
// console rounds Colour to the colour's own console colour; a bucket of several colours holds
// only colours that round alike, and Colour is one of them.
struct WeightedColour {
    Color Colour;
    Lab Position;
    double Weight = 0;
};

// The total visible error of showing every colour as ShowingRank picks among the chosen gamut
// entries: the sum over the colours of weight x Oklab distance.
double TotalError(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                  const std::vector<std::size_t>& chosen);

// At most `count` gamut entries (count >= 1), without repeats, that make TotalError small. They
// are taken from the colours' own roundings only: the choice never shows a console colour that
// no colour of the picture rounds to.
//  - When the roundings number `count` or fewer, they are the choice, in the order the colours
//    come: every colour is shown exactly as the console rounds it.
//  - Among at most 64 roundings (always so on the Master System) the choice is a k-medoids
//    search: roundings are added one at a time, each the one that lowers the error most, then
//    any chosen one is swapped for any other while a swap lowers the error.
//  - Among more (on the Game Gear) the histogram is clustered in Oklab (weighted k-means), each
//    cluster centre taken to its nearest rounding, and then any chosen one is moved to a
//    rounding one level away on the console's grid while that lowers the error.
// Either search also starts from the `count` roundings that hold the most pixels and keeps
// whichever ends lower, so the result is never worse than those.
std::vector<std::size_t> ChooseConsoleColours(const std::vector<WeightedColour>& colours,
                                              const ConsoleGamut& gamut, std::size_t count);

// The `count` roundings that hold the most pixels, most first: the simple choice that
// ChooseConsoleColours is measured against.
std::vector<std::size_t> MostFrequentConsoleColours(const std::vector<WeightedColour>& colours,
                                                    const ConsoleGamut& gamut, std::size_t count);

} // namespace kestrow
