#include "quantise/ConsoleColours.hpp"

#include "palette/Palette.hpp"

#include <algorithm>
#include <limits>

namespace kestrow {
namespace {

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
    const int count = shape.Levels * shape.Levels * shape.Levels;
    for (int value = 0; value < count; ++value) {
        const Color colour = target == Console::MasterSystem
                                 ? FromSmsColorByte(static_cast<std::uint8_t>(value))
                                 : FromGgColorWord(static_cast<std::uint16_t>(value));
        gamut.Colours.push_back(colour);
        gamut.Positions.push_back(ToOklab(colour));
        gamut.ByLightness.push_back(static_cast<std::size_t>(value));
    }
    std::stable_sort(
        gamut.ByLightness.begin(), gamut.ByLightness.end(),
        [&](std::size_t a, std::size_t b) { return gamut.Positions[a].L < gamut.Positions[b].L; });
    for (const std::size_t entry : gamut.ByLightness) {
        gamut.Lightness.push_back(gamut.Positions[entry].L);
    }
    return gamut;
}

std::size_t NearestConsoleColour(const ConsoleGamut& gamut, const Color& colour,
                                 const Lab& position) {
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    const auto consider = [&](std::size_t entry) {
        const float distance = DistanceSquared(position, gamut.Positions[entry]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    };
    if (gamut.Target == Console::MasterSystem) {
        for (std::size_t entry = 0; entry < gamut.Positions.size(); ++entry) {
            consider(entry);
        }
        return best;
    }
    const auto level = [](std::uint8_t channel) { return (channel + 8) / 17; };
    const int red = level(colour.R);
    const int green = level(colour.G);
    const int blue = level(colour.B);
    for (int b = std::max(blue - 1, 0); b <= std::min(blue + 1, 15); ++b) {
        for (int g = std::max(green - 1, 0); g <= std::min(green + 1, 15); ++g) {
            for (int r = std::max(red - 1, 0); r <= std::min(red + 1, 15); ++r) {
                consider(static_cast<std::size_t>(r | g << 4 | b << 8));
            }
        }
    }
    // Outwards from the colour's lightness, while the lightness difference alone is less than
    // the best distance so far.
    const auto middle =
        std::lower_bound(gamut.Lightness.begin(), gamut.Lightness.end(), position.L);
    const auto start = static_cast<std::size_t>(middle - gamut.Lightness.begin());
    for (std::size_t k = start; k < gamut.Lightness.size(); ++k) {
        const float gap = gamut.Lightness[k] - position.L;
        if (gap * gap >= bestDistance) {
            break;
        }
        consider(gamut.ByLightness[k]);
    }
    for (std::size_t k = start; k-- > 0;) {
        const float gap = position.L - gamut.Lightness[k];
        if (gap * gap >= bestDistance) {
            break;
        }
        consider(gamut.ByLightness[k]);
    }
    return best;
}

Color SnapToConsole(const ConsoleGamut& gamut, const Color& colour) {
    return gamut.Colours[NearestConsoleColour(gamut, colour, ToOklab(colour))];
}

std::vector<std::size_t> NeighbouringConsoleColours(const ConsoleGamut& gamut, std::size_t entry) {
    const GridShape shape = ShapeOf(gamut.Target);
    const int mask = shape.Levels - 1;
    const int value = static_cast<int>(entry);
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
