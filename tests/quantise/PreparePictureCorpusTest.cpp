// kestrow-prepare's stage on the homebrew pictures of the corpus: what the console's own rounding
// of each colour fits in a palette comes out exactly so, the source colours reported as merged are
// those the console shows alike, and dithering leaves the colours the palette holds alone. The
// corpus lives outside the repository; without it these tests skip.
#include "image/Picture.hpp"
#include "quantise/PreparePicture.hpp"
#include "support/CorpusTable.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace kestrow {
namespace {

constexpr std::uint8_t ShownAlpha = 128;

Color RgbOf(const RgbaColor& pixel) {
    return Color{pixel.R, pixel.G, pixel.B};
}

// The homebrew pictures that load, by their path under the homebrew folder.
std::map<std::string, Picture> LoadHomebrewPictures() {
    std::map<std::string, Picture> pictures;
    const std::filesystem::path folder = test::HomebrewFolder();
    if (!std::filesystem::is_directory(folder)) {
        return pictures;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            try {
                pictures.emplace(entry.path().lexically_relative(folder).generic_string(),
                                 LoadPicture(entry.path().string()));
            } catch (const ImageLoadError&) {
            }
        }
    }
    return pictures;
}

TEST(PreparePictureCorpus, ColoursThatFitComeOutExactlyAsTheConsoleRoundsThem) {
    const std::map<std::string, Picture> pictures = LoadHomebrewPictures();
    if (pictures.empty()) {
        GTEST_SKIP() << "no corpus at " << test::HomebrewFolder();
    }
    std::set<std::string> exact;
    for (const Console console : {Console::MasterSystem, Console::GameGear}) {
        const ConsoleGamut gamut = MakeConsoleGamut(console);
        for (const auto& [name, picture] : pictures) {
            SCOPED_TRACE(name + " for the " + ConsoleName(console));
            std::set<std::size_t> roundings;
            bool anyTransparent = false;
            for (const RgbaColor& pixel : picture.Pixels) {
                anyTransparent = anyTransparent || pixel.A < ShownAlpha;
                if (pixel.A >= ShownAlpha) {
                    roundings.insert(RoundedEntry(gamut, RgbOf(pixel)));
                }
            }
            PrepareOptions options;
            options.Target = console;
            const PreparedPicture prepared = PreparePicture(picture, options);
            const bool fits = roundings.size() <= (anyTransparent ? 15u : 16u);
            for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
                if (picture.Pixels[i].A < ShownAlpha) {
                    continue;
                }
                const Color shown = prepared.Image.Palette[prepared.Image.Pixels[i]];
                if (fits) {
                    ASSERT_EQ(shown, RoundToConsole(gamut, RgbOf(picture.Pixels[i])))
                        << "pixel " << i % picture.Width << ", " << i / picture.Width;
                } else {
                    // A choice among the roundings invents no colour.
                    ASSERT_TRUE(roundings.count(RoundedEntry(gamut, shown)) == 1 &&
                                RoundToConsole(gamut, shown) == shown)
                        << "pixel " << i % picture.Width << ", " << i / picture.Width;
                }
            }
            if (fits && console == Console::MasterSystem) {
                exact.insert(name);
            }
        }
    }
    // Pictures on which the nearest console colour in Oklab changed a third or more of the
    // pixels against the console's rounding.
    for (const char* name :
         {"haroldo-ok_dragon-blaster/Floor.png", "SteveProXNA_PlatformExplorerSMS/title6.png",
          "basxto_great-burst/great_burst_bg.png", "SteveProXNA_CandyKidSMS/main_tiles.png",
          "SteveProXNA_CandyKidSMS/boss32_00.png", "SteveProXNA_CandyKidSMS/splash.bmp"}) {
        if (pictures.count(name) == 1) {
            EXPECT_EQ(exact.count(name), 1u) << name;
        }
    }
}

TEST(PreparePictureCorpus, TheMergedColoursAreThoseTheConsoleShowsAlike) {
    const std::map<std::string, Picture> pictures = LoadHomebrewPictures();
    const auto title = pictures.find("SteveProXNA_PlatformExplorerSMS/title6.png");
    if (title == pictures.end()) {
        GTEST_SKIP() << "no title6.png in " << test::HomebrewFolder();
    }
    // kestrow-inspect check names the same three groups: each channel of each colour rounds to
    // the same one of 0, 85, 170 and 255.
    std::set<std::set<std::uint32_t>> groups;
    for (const MergedColours& merged : PreparePicture(title->second, {}).Merged) {
        std::set<std::uint32_t> sources;
        for (const SourceColour& source : merged.Sources) {
            sources.insert(std::uint32_t{source.Colour.R} << 16 |
                           std::uint32_t{source.Colour.G} << 8 | source.Colour.B);
        }
        groups.insert(sources);
    }
    EXPECT_EQ(groups,
              (std::set<std::set<std::uint32_t>>{
                  {0x422C13, 0x6D6028, 0x6F4120}, {0x985C2D, 0xC7733D}, {0xB8A035, 0xA1873E}}));
}

TEST(PreparePictureCorpus, DiffusionLeavesABlackBackgroundBlack) {
    const std::map<std::string, Picture> pictures = LoadHomebrewPictures();
    const auto dragon = pictures.find("haroldo-ok_duckslayer-adventures/dragon-red.png");
    if (dragon == pictures.end()) {
        GTEST_SKIP() << "no dragon-red.png in " << test::HomebrewFolder();
    }
    const Picture& picture = dragon->second;
    PrepareOptions options;
    options.Dither = DitherMethod::Diffusion;
    const PreparedPicture prepared = PreparePicture(picture, options);
    int black = 0;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        if (picture.Pixels[i] == RgbaColor{0, 0, 0, 255}) {
            ++black;
            ASSERT_EQ(prepared.Image.Palette[prepared.Image.Pixels[i]], (Color{0, 0, 0}))
                << "pixel " << i % picture.Width << ", " << i / picture.Width;
        }
    }
    EXPECT_EQ(black, 2268);
}

} // namespace
} // namespace kestrow
