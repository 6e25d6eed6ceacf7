// For every picture named on the command line: the mean error (Oklab distance x 100 per shown
// pixel) of the console colours kestrow-prepare chooses among the picture's roundings, and of
// keeping the roundings that hold the most pixels, with the same number of colours (16 by
// default, one of them kept for transparent pixels when there are any).
//   kestrow_prepare_error_table [--console sms|gg] [--colours N] FILE...
#include "image/Picture.hpp"
#include "quantise/ChooseColours.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>

int main(int argc, char** argv) {
    using namespace kestrow;
    Console console = Console::MasterSystem;
    std::size_t colourLimit = 16;
    int first = 1;
    while (first + 1 < argc && argv[first][0] == '-') {
        if (std::strcmp(argv[first], "--console") == 0) {
            console = ParseConsole(argv[first + 1]).value_or(Console::MasterSystem);
        } else if (std::strcmp(argv[first], "--colours") == 0) {
            colourLimit = static_cast<std::size_t>(std::atoi(argv[first + 1]));
        }
        first += 2;
    }
    const ConsoleGamut gamut = MakeConsoleGamut(console);
    std::printf("%-60s %8s %8s %10s\n", "picture", "colours", "chosen", "frequent");
    for (int i = first; i < argc; ++i) {
        try {
            const Picture picture = LoadPicture(argv[i]);
            std::map<std::uint32_t, double> counts;
            double shown = 0;
            for (const RgbaColor& pixel : picture.Pixels) {
                if (pixel.A >= 128) {
                    counts[std::uint32_t{pixel.R} << 16 | std::uint32_t{pixel.G} << 8 | pixel.B] +=
                        1;
                    shown += 1;
                }
            }
            std::vector<WeightedColour> colours;
            for (const auto& [key, weight] : counts) {
                const Color colour{static_cast<std::uint8_t>(key >> 16),
                                   static_cast<std::uint8_t>(key >> 8),
                                   static_cast<std::uint8_t>(key)};
                colours.push_back(WeightedColour{colour, ToOklab(colour), weight});
            }
            // Colour 0 goes to transparent pixels when there are any.
            const std::size_t room =
                colourLimit - (shown < static_cast<double>(picture.Pixels.size()) ? 1 : 0);
            const double chosen =
                100 * TotalError(colours, gamut, ChooseConsoleColours(colours, gamut, room)) /
                shown;
            const double frequent =
                100 * TotalError(colours, gamut, MostFrequentConsoleColours(colours, gamut, room)) /
                shown;
            std::printf("%-60s %8zu %8.2f %10.2f\n", argv[i], colours.size(), chosen, frequent);
        } catch (const std::exception& error) {
            std::printf("%-60s %s\n", argv[i], error.what());
        }
    }
    return 0;
}
