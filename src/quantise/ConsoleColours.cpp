/*
 * Builds the table of every colour a console shows, indexed by the console's own colour value, and
 * works on that index directly. A rounding's value is its table index, and an entry's grid
 * neighbours come from splitting the index into three channel fields and stepping each by one
 * level.
 */
#include "quantise/ConsoleColours.hpp"

#include "palette/Palette.hpp"

#include <algorithm>
#include <limits>

namespace kestrow {
namespace {

// Levels is always 2 to the power Bits, so Levels - 1 serves as the mask of one channel's field.
struct GridShape {
    int Levels; // per channel
    int Bits;   // bits per channel in the colour value
};

GridShape ShapeOf(Console target) {
    return target == Console::MasterSystem ? GridShape{4, 2} : GridShape{16, 4};
}

} // namespace

ConsoleGamut MakeConsoleGamut(Console target) {
    ConsoleGamut gamut;
    gamut.Target = target;
    const GridShape shape = ShapeOf(target);
    // 4 x 4 x 4 = 64 entries on the Master System, 16 x 16 x 16 = 4096 on the Game Gear.
    const int count = shape.Levels * shape.Levels * shape.Levels;
    for (int value = 0; value < count; ++value) {
        const Color colour = target == Console::MasterSystem
                                 ? FromSmsColorByte(static_cast<std::uint8_t>(value))
                                 : FromGgColorWord(static_cast<std::uint16_t>(value));
        gamut.Colours.push_back(colour);
        gamut.Positions.push_back(ToOklab(colour));
    }
    return gamut;
}

std::size_t RoundedEntry(const ConsoleGamut& gamut, const Color& colour) {
    // The console value itself is the index, which holds because entry k was built from value k.
    return gamut.Target == Console::MasterSystem ? ToSmsColorByte(colour) : ToGgColorWord(colour);
}

Color RoundToConsole(const ConsoleGamut& gamut, const Color& colour) {
    return gamut.Colours[RoundedEntry(gamut, colour)];
}

std::vector<std::size_t> NeighbouringConsoleColours(const ConsoleGamut& gamut, std::size_t entry) {
    const GridShape shape = ShapeOf(gamut.Target);
    const int mask = shape.Levels - 1;
    const int value = static_cast<int>(entry);
    // Red is the low field, then green, then blue: a Game Gear entry 0x3A5 gives red 5, green 10,
    // blue 3.
    const int red = value & mask;
    const int green = value >> shape.Bits & mask;
    const int blue = value >> 2 * shape.Bits & mask;
    std::vector<std::size_t> neighbours;
    for (int db = -1; db <= 1; ++db) {
        for (int dg = -1; dg <= 1; ++dg) {
            for (int dr = -1; dr <= 1; ++dr) {
                const int r = red + dr;
                const int g = green + dg;
                const int b = blue + db;
                // The entry itself and steps off the grid are skipped, so corner entry 0 has 7
                // neighbours and an entry with no channel at an end has 26.
                if ((dr == 0 && dg == 0 && db == 0) || r < 0 || g < 0 || b < 0 || r > mask ||
                    g > mask || b > mask) {
                    continue;
                }
                neighbours.push_back(
                    static_cast<std::size_t>(r | g << shape.Bits | b << 2 * shape.Bits));
            }
        }
    }
    return neighbours;
}

} // namespace kestrow
