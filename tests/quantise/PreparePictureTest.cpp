// The three ways a picture gets its console palette, transparency, ordering, dithering and the
// report of merged colours, on small pictures worked out by hand.
#include "quantise/PreparePicture.hpp"

#include "palette/Palette.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

constexpr RgbaColor Clear{0, 0, 0, 0};

Picture TruecolourPicture(std::int32_t width, std::vector<RgbaColor> pixels) {
    Picture picture;
    picture.Width = width;
    picture.Height = static_cast<std::int32_t>(pixels.size()) / width;
    picture.Pixels = std::move(pixels);
    return picture;
}

Picture IndexedPicture(std::int32_t width, std::vector<RgbaColor> palette,
                       std::vector<std::uint8_t> indices) {
    Picture picture;
    picture.Width = width;
    picture.Height = static_cast<std::int32_t>(indices.size()) / width;
    for (const std::uint8_t entry : indices) {
        picture.Pixels.push_back(palette[entry]);
    }
    picture.Palette = std::move(palette);
    picture.Indices = std::move(indices);
    return picture;
}

std::vector<Color> Padded(std::vector<Color> colours) {
    colours.resize(16);
    return colours;
}

TEST(PreparePicture, AnIndexedPictureKeepsItsIndicesAndPaletteOrder) {
    // Entry 2 appears first, entry 0 last: the order stays the palette's, and unused entry 3
    // keeps its place too. Colours snap to the nearest console colour.
    const Picture picture = IndexedPicture(
        4, {{0, 0, 0, 255}, {250, 0, 0, 255}, {0, 0, 170, 255}, {90, 90, 90, 255}}, {2, 1, 1, 0});
    const PreparedPicture prepared = PreparePicture(picture, {});
    EXPECT_EQ(prepared.Source, PaletteSource::KeptIndices);
    EXPECT_EQ(prepared.Image.Pixels, (std::vector<std::uint8_t>{2, 1, 1, 0}));
    EXPECT_EQ(prepared.Image.Palette, Padded({{0, 0, 0}, {255, 0, 0}, {0, 0, 170}, {85, 85, 85}}));
    EXPECT_EQ(prepared.ColoursUsed, 3);
    EXPECT_TRUE(prepared.Warnings.empty());
}

TEST(PreparePicture, ATransparentEntryOtherThan0StaysWithAWarningOrMovesOnRequest) {
    const std::vector<RgbaColor> palette = {
        {255, 255, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 0}, {255, 0, 0, 255}};
    const Picture picture = IndexedPicture(4, palette, {0, 1, 2, 3});
    const PreparedPicture kept = PreparePicture(picture, {});
    EXPECT_EQ(kept.Image.Pixels, (std::vector<std::uint8_t>{0, 1, 2, 3}));
    ASSERT_EQ(kept.Warnings.size(), 1u);
    EXPECT_EQ(kept.Warnings[0],
              "Palette entry 2 (#00FF00) is transparent, but the console shows colour 0 as "
              "transparent; --transparent '#00FF00' moves that entry to 0 and the entries before "
              "it up one.");

    PrepareOptions options;
    options.Transparency = TransparencyMode::Colour;
    options.TransparentColour = {0, 255, 0};
    const PreparedPicture moved = PreparePicture(picture, options);
    EXPECT_EQ(moved.Source, PaletteSource::KeptIndices);
    EXPECT_EQ(moved.Image.Pixels, (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_EQ(moved.Image.Palette,
              Padded({{0, 255, 0}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}}));
    EXPECT_TRUE(moved.Warnings.empty());
}

TEST(PreparePicture, EntriesPastTheLimitAreChosenAnewWithAWarning) {
    std::vector<RgbaColor> palette(21, RgbaColor{0, 0, 0, 255});
    palette[20] = {255, 255, 255, 255};
    palette[5] = {255, 0, 0, 255};
    const Picture picture = IndexedPicture(3, palette, {20, 5, 20});
    const PreparedPicture prepared = PreparePicture(picture, {});
    EXPECT_EQ(prepared.Source, PaletteSource::Rounded);
    EXPECT_EQ(prepared.Image.Pixels, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(prepared.Image.Palette, Padded({{255, 255, 255}, {255, 0, 0}}));
    ASSERT_EQ(prepared.Warnings.size(), 1u);
    EXPECT_EQ(prepared.Warnings[0],
              "The picture uses palette entry 20, which can't keep its index in a palette of 16 "
              "colours, so the colours were chosen anew (give --palette FILE to set their "
              "order).");

    // Asking for fewer colours than the highest used entry reduces the picture on purpose.
    PrepareOptions two;
    two.MaxColours = 2;
    const Picture low = IndexedPicture(3, palette, {5, 0, 2});
    EXPECT_EQ(PreparePicture(low, two).Source, PaletteSource::Rounded);
}

TEST(PreparePicture, TruecolourTransparentPixelsTakeColour0AndTheRestFollowInOrder) {
    const Picture picture = TruecolourPicture(3, {{250, 250, 250, 255},
                                                  Clear,
                                                  {0, 0, 250, 200},
                                                  {0, 0, 255, 255},
                                                  Clear,
                                                  {254, 255, 255, 255}});
    const PreparedPicture prepared = PreparePicture(picture, {});
    EXPECT_EQ(prepared.Image.Pixels, (std::vector<std::uint8_t>{1, 0, 2, 2, 0, 1}));
    EXPECT_EQ(prepared.Image.Palette, Padded({{0, 0, 0}, {255, 255, 255}, {0, 0, 255}}));
    EXPECT_EQ(prepared.ColoursUsed, 3);
    // Two whites and two blues became one console colour each.
    ASSERT_EQ(prepared.Merged.size(), 2u);
    EXPECT_EQ(prepared.Merged[0].ConsoleColour, (Color{255, 255, 255}));
    EXPECT_EQ(prepared.Merged[0].Sources.size(), 2u);
    EXPECT_EQ(prepared.Merged[1].ConsoleColour, (Color{0, 0, 255}));

    PrepareOptions none;
    none.Transparency = TransparencyMode::None;
    EXPECT_EQ(PreparePicture(picture, none).Image.Pixels,
              (std::vector<std::uint8_t>{0, 1, 2, 2, 1, 0}));
}

TEST(PreparePicture, AKeyColourKeepsColour0ForItselfEvenWhereNoPixelHasIt) {
    const Picture picture = TruecolourPicture(2, {{255, 0, 255, 255}, {0, 0, 0, 255}});
    PrepareOptions options;
    options.Transparency = TransparencyMode::Colour;
    options.TransparentColour = {255, 0, 255};
    EXPECT_EQ(PreparePicture(picture, options).Image.Pixels, (std::vector<std::uint8_t>{0, 1}));
    options.TransparentColour = {0, 255, 0};
    const PreparedPicture absent = PreparePicture(picture, options);
    EXPECT_EQ(absent.Image.Pixels, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(absent.Image.Palette[0], (Color{0, 255, 0}));
}

TEST(PreparePicture, APaletteFileGivesTheOrderAndEachPixelItsNearestEntry) {
    const Picture picture =
        TruecolourPicture(4, {{250, 0, 0, 255}, Clear, {10, 10, 10, 255}, {0, 240, 0, 255}});
    PrepareOptions options;
    options.Palette = std::vector<Color>{{255, 0, 255}, {0, 0, 0}, {0, 255, 0}, {250, 10, 10}};
    const PreparedPicture prepared = PreparePicture(picture, options);
    EXPECT_EQ(prepared.Source, PaletteSource::PaletteFile);
    EXPECT_EQ(prepared.Image.Pixels, (std::vector<std::uint8_t>{3, 0, 1, 2}));
    EXPECT_EQ(prepared.Image.Palette, Padded({{255, 0, 255}, {0, 0, 0}, {0, 255, 0}, {255, 0, 0}}));

    // Without transparent pixels every entry is a candidate, entry 0 included.
    const Picture opaque = TruecolourPicture(1, {{255, 10, 250, 255}});
    EXPECT_EQ(PreparePicture(opaque, options).Image.Pixels, (std::vector<std::uint8_t>{0}));
}

TEST(PreparePicture, RefusesWhatTheOptionsCannotMeet) {
    const Picture picture = TruecolourPicture(2, {Clear, {9, 9, 9, 255}});
    PrepareOptions one;
    one.MaxColours = 1;
    EXPECT_THROW(PreparePicture(picture, one), std::runtime_error);
    PrepareOptions small;
    small.MaxColours = 2;
    small.Palette = std::vector<Color>(3);
    EXPECT_THROW(PreparePicture(picture, small), std::runtime_error);
}

TEST(PreparePicture, MeanErrorIsTheAverageOklabDistanceOfShownPixelsTimes100) {
    // Grey 128 next to black: the grey shows as its rounding, #AAAAAA (3 x 128 + 127 is just
    // over 2 x 255), black as itself; the transparent pixel does not count.
    const Picture picture = TruecolourPicture(3, {{128, 128, 128, 255}, {0, 0, 0, 255}, Clear});
    EXPECT_NEAR(PreparePicture(picture, {}).MeanError,
                100 * Distance(ToOklab({128, 128, 128}), ToOklab({170, 170, 170})) / 2, 1e-4);
}

TEST(PreparePicture, ColoursThatRoundToFewEnoughAreShownExactlyAsTheConsoleRoundsThem) {
    // A near-black, a dark and a light blue-grey, and two reds that round alike. In Oklab the
    // first three look nearest to navy, purple and teal; the console rounds them to greys.
    const Picture picture = TruecolourPicture(5, {{0x14, 0x0C, 0x1C, 255},
                                                  {0x30, 0x34, 0x6D, 255},
                                                  {0x86, 0x96, 0xA2, 255},
                                                  {0x98, 0x0F, 0x0F, 255},
                                                  {0xAA, 0x00, 0x00, 255}});
    for (const DitherMethod dither :
         {DitherMethod::None, DitherMethod::Ordered, DitherMethod::Diffusion}) {
        PrepareOptions options;
        options.Dither = dither;
        const PreparedPicture prepared = PreparePicture(picture, options);
        EXPECT_EQ(prepared.Source, PaletteSource::Rounded);
        EXPECT_EQ(prepared.Image.Pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 3}));
        EXPECT_EQ(prepared.Image.Palette,
                  Padded({{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {170, 0, 0}}));
        EXPECT_TRUE(prepared.Dropped.empty());
        ASSERT_EQ(prepared.Merged.size(), 1u);
        EXPECT_EQ(prepared.Merged[0].ConsoleColour, (Color{170, 0, 0}));
    }
    // An indexed picture's entries, and a palette file's colours, are rounded the same way.
    const Picture indexed =
        IndexedPicture(2, {{0x14, 0x0C, 0x1C, 255}, {0x86, 0x96, 0xA2, 255}}, {0, 1});
    EXPECT_EQ(PreparePicture(indexed, {}).Image.Palette, Padded({{0, 0, 0}, {170, 170, 170}}));
    PrepareOptions file;
    file.Palette = std::vector<Color>{{0x14, 0x0C, 0x1C}, {0x30, 0x34, 0x6D}};
    EXPECT_EQ(PreparePicture(picture, file).Image.Palette, Padded({{0, 0, 0}, {85, 85, 85}}));
}

TEST(PreparePicture, TooManyRoundingsKeepAChoiceOfThemAndNameTheOnesMerged) {
    // Four roundings for three colours: the two reds (#AA0000 and #FF0000), white and black;
    // one pixel of bright red goes into dark red, which 40 pixels show.
    std::vector<RgbaColor> pixels(40, RgbaColor{170, 0, 0, 255});
    pixels.insert(pixels.end(), 30, RgbaColor{255, 255, 255, 255});
    pixels.insert(pixels.end(), 30, RgbaColor{0, 0, 0, 255});
    pixels.push_back({250, 10, 10, 255});
    PrepareOptions options;
    options.MaxColours = 3;
    const PreparedPicture prepared = PreparePicture(TruecolourPicture(101, pixels), options);
    EXPECT_EQ(prepared.Source, PaletteSource::Chosen);
    EXPECT_EQ(prepared.Image.Palette, Padded({{170, 0, 0}, {255, 255, 255}, {0, 0, 0}}));
    EXPECT_EQ(prepared.Image.Pixels.back(), 0);
    ASSERT_EQ(prepared.Dropped.size(), 1u);
    EXPECT_EQ(prepared.Dropped[0].Colour, (Color{255, 0, 0}));
    EXPECT_EQ(prepared.Dropped[0].Pixels, 1u);
    EXPECT_EQ(prepared.Dropped[0].ShownAs, (Color{170, 0, 0}));
}

TEST(PreparePicture, AGreyGoesToAGreyWhileThePaletteHasOne) {
    // Ten pixels each of black and #55AAAA, and one of #8A8A8A, which rounds to #AAAAAA: with
    // two colours, #AAAAAA is the one left out. The grey looks nearer #55AAAA than black, but
    // takes black, dithered or not, as it does with a palette file of the same two colours.
    std::vector<RgbaColor> pixels(10, RgbaColor{0, 0, 0, 255});
    pixels.insert(pixels.end(), 10, RgbaColor{85, 170, 170, 255});
    pixels.push_back({0x8A, 0x8A, 0x8A, 255});
    const Picture picture = TruecolourPicture(21, pixels);
    PrepareOptions chosen;
    chosen.MaxColours = 2;
    PrepareOptions file;
    file.Palette = std::vector<Color>{{0, 0, 0}, {85, 170, 170}};
    for (PrepareOptions options : {chosen, file}) {
        for (const DitherMethod dither :
             {DitherMethod::None, DitherMethod::Ordered, DitherMethod::Diffusion}) {
            options.Dither = dither;
            const PreparedPicture prepared = PreparePicture(picture, options);
            EXPECT_EQ(prepared.Image.Palette[prepared.Image.Pixels[20]], (Color{0, 0, 0}));
        }
    }
}

TEST(PreparePicture, DitheringMixesTwoColoursWhereNeitherIsClose) {
    // A flat grey halfway (in light) between black and white, with only those two to show it:
    // plain mapping gives one colour everywhere, both dithers give a mix of the two.
    std::vector<RgbaColor> pixels(64, RgbaColor{188, 188, 188, 255});
    const Picture picture = TruecolourPicture(8, pixels);
    PrepareOptions options;
    options.Palette = std::vector<Color>{{0, 0, 0}, {255, 255, 255}};
    const auto whites = [&](DitherMethod dither) {
        options.Dither = dither;
        const PreparedPicture prepared = PreparePicture(picture, options);
        return std::count(prepared.Image.Pixels.begin(), prepared.Image.Pixels.end(), 1);
    };
    EXPECT_EQ(whites(DitherMethod::None), 64);
    EXPECT_GT(whites(DitherMethod::Ordered), 16);
    EXPECT_LT(whites(DitherMethod::Ordered), 48);
    EXPECT_GT(whites(DitherMethod::Diffusion), 16);
    EXPECT_LT(whites(DitherMethod::Diffusion), 48);
}

// A 64x64 black picture with a 32x32 square of #980F0F at (16, 16): the console rounds the red
// to #AA0000, so both colours are in the palette and neither may spread.
Picture RedSquare() {
    std::vector<RgbaColor> pixels(64 * 64, RgbaColor{0, 0, 0, 255});
    for (std::size_t y = 16; y < 48; ++y) {
        for (std::size_t x = 16; x < 48; ++x) {
            pixels[y * 64 + x] = {0x98, 0x0F, 0x0F, 255};
        }
    }
    return TruecolourPicture(64, pixels);
}

TEST(PreparePicture, DitheringLeavesAreasOfAColourThePaletteHoldsAlone) {
    const Picture picture = RedSquare();
    const double plain = PreparePicture(picture, {}).MeanError;
    for (const DitherMethod dither : {DitherMethod::Ordered, DitherMethod::Diffusion}) {
        PrepareOptions options;
        options.Dither = dither;
        const PreparedPicture prepared = PreparePicture(picture, options);
        EXPECT_LE(prepared.MeanError, plain + 0.05);
        // Every pixel outside the square stays black, every one inside red.
        for (std::size_t i = 0; i < prepared.Image.Pixels.size(); ++i) {
            const std::size_t x = i % 64;
            const std::size_t y = i / 64;
            const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
            const Color expected = inside ? Color{170, 0, 0} : Color{0, 0, 0};
            ASSERT_EQ(prepared.Image.Palette[prepared.Image.Pixels[i]], expected)
                << "pixel " << x << ", " << y;
        }
    }
}

TEST(PreparePicture, DiffusedErrorIsBoundedAndStopsAtAColourThePaletteHolds) {
    // With black and bright red only, the square's red is made of the two; its green and blue,
    // which no colour of the palette has, must not pile up into a drift down the square, and
    // the error must not reach the black around it.
    PrepareOptions options;
    options.Palette = std::vector<Color>{{0, 0, 0}, {255, 0, 0}};
    options.Dither = DitherMethod::Diffusion;
    const PreparedPicture prepared = PreparePicture(RedSquare(), options);
    const auto redIn = [&](std::size_t top, std::size_t bottom) {
        int red = 0;
        for (std::size_t y = top; y < bottom; ++y) {
            for (std::size_t x = 16; x < 48; ++x) {
                red += prepared.Image.Pixels[y * 64 + x] == 1 ? 1 : 0;
            }
        }
        return red;
    };
    // #98 is 31% of full red in linear light: about 80 of each band's 256 pixels.
    EXPECT_NEAR(redIn(16, 24), 80, 12);
    EXPECT_NEAR(redIn(40, 48), 80, 12);
    EXPECT_EQ(redIn(0, 16) + redIn(48, 64), 0);
}

} // namespace
} // namespace kestrow

namespace kestrow {
namespace {

constexpr RgbaColor Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return RgbaColor{r, g, b, 255};
}

TEST(PreparePictures, RoundsTheColoursOfAllThePicturesInOrderOfFirstAppearance) {
    // The first picture's transparent pixel keeps entry 0 in both; red then blue follow.
    const std::vector<Picture> pictures = {
        TruecolourPicture(2, {{250, 0, 0, 255}, {0, 0, 0, 0}}),
        TruecolourPicture(2, {{0, 0, 250, 255}, {255, 0, 0, 255}})};
    const PreparedSet set = PreparePictures(pictures, {"a.png", "b.png"}, {});
    const std::vector<Color> palette = Padded({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}});
    EXPECT_EQ(set.Source, PaletteSource::Rounded);
    EXPECT_TRUE(set.TransparentZero);
    EXPECT_EQ(set.ColoursUsed, 3);
    EXPECT_EQ(set.Palette, palette);
    ASSERT_EQ(set.Pictures.size(), 2u);
    EXPECT_EQ(set.Pictures[0].Image.Pixels, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(set.Pictures[1].Image.Pixels, (std::vector<std::uint8_t>{2, 1}));
    for (const PreparedPicture& picture : set.Pictures) {
        EXPECT_EQ(picture.Image.Palette, palette);
        EXPECT_EQ(picture.Source, PaletteSource::Rounded);
    }
}

TEST(PreparePictures, ChoosesOverAllThePixelsTogether) {
    // Alone, the white picture would keep white; with four red pixels beside it and room for
    // one colour, red holds the most and white is merged into it.
    const std::vector<Picture> pictures = {TruecolourPicture(4, std::vector<RgbaColor>(4, Opaque(255, 0, 0))),
                                           TruecolourPicture(1, {Opaque(255, 255, 255)})};
    PrepareOptions options;
    options.MaxColours = 1;
    const PreparedSet set = PreparePictures(pictures, {"red.png", "white.png"}, options);
    EXPECT_EQ(set.Source, PaletteSource::Chosen);
    EXPECT_EQ(set.Palette, Padded({{255, 0, 0}}));
    EXPECT_EQ(set.Pictures[0].Source, PaletteSource::Rounded);
    EXPECT_EQ(set.Pictures[0].MeanError, 0);
    const PreparedPicture& white = set.Pictures[1];
    EXPECT_EQ(white.Source, PaletteSource::Chosen);
    EXPECT_EQ(white.Image.Pixels, (std::vector<std::uint8_t>{0}));
    ASSERT_EQ(white.Dropped.size(), 1u);
    EXPECT_EQ(white.Dropped[0].Colour, (Color{255, 255, 255}));
    EXPECT_EQ(white.Dropped[0].ShownAs, (Color{255, 0, 0}));
    EXPECT_GT(white.MeanError, 0);
}

TEST(PreparePictures, IndexedPicturesOfOneSetOfColoursTakeTheFirstOnesOrder) {
    const RgbaColor black = Opaque(0, 0, 0);
    const RgbaColor red = Opaque(255, 0, 0);
    const RgbaColor blue = Opaque(0, 0, 255);
    const RgbaColor green = Opaque(0, 255, 0);
    // The first picture leaves entry 3 (white) unused; the third brings green, which takes it.
    const std::vector<Picture> pictures = {
        IndexedPicture(3, {black, red, blue, Opaque(255, 255, 255)}, {0, 1, 2}),
        IndexedPicture(3, {blue, black, red}, {0, 1, 2}),
        IndexedPicture(2, {red, green}, {1, 0})};
    const PreparedSet set = PreparePictures(pictures, {"a.png", "b.png", "c.png"}, {});
    EXPECT_EQ(set.Source, PaletteSource::KeptIndices);
    EXPECT_EQ(set.Palette, Padded({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}}));
    EXPECT_EQ(set.Pictures[0].Source, PaletteSource::KeptIndices);
    EXPECT_EQ(set.Pictures[0].Image.Pixels, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(set.Pictures[1].Source, PaletteSource::Remapped);
    EXPECT_EQ(set.Pictures[1].Image.Pixels, (std::vector<std::uint8_t>{2, 0, 1}));
    EXPECT_EQ(set.Pictures[2].Source, PaletteSource::Remapped);
    EXPECT_EQ(set.Pictures[2].Image.Pixels, (std::vector<std::uint8_t>{3, 1}));
    for (const PreparedPicture& picture : set.Pictures) {
        EXPECT_EQ(picture.MeanError, 0);
        EXPECT_TRUE(picture.Warnings.empty());
    }
    EXPECT_TRUE(set.Warnings.empty());
}

TEST(PreparePictures, IndexedPicturesThatDontFitOneOrderAreChosenAnewWithAWarning) {
    const std::vector<Picture> pictures = {
        IndexedPicture(2, {Opaque(0, 0, 0), Opaque(255, 0, 0)}, {0, 1}),
        IndexedPicture(2, {Opaque(0, 0, 255), Opaque(255, 255, 255)}, {0, 1})};
    PrepareOptions options;
    options.MaxColours = 2;
    const PreparedSet set = PreparePictures(pictures, {"a.png", "b.png"}, options);
    EXPECT_EQ(set.Source, PaletteSource::Chosen);
    EXPECT_EQ(set.Warnings,
              std::vector<std::string>{
                  "The pictures' palettes don't fit in one of 2 colours entry for entry, so the "
                  "colours were chosen anew over all the pictures (give --palette FILE to set "
                  "their order)."});
}

TEST(PreparePictures, APaletteFileKeepsEntry0ForTheTransparentPixelsOfAnyPicture) {
    // Black, red, white; only the first picture has a transparent pixel, yet the black pixel of
    // the second may not take entry 0: it takes white, the one grey left to it.
    const std::vector<Picture> pictures = {
        TruecolourPicture(2, {{0, 0, 0, 0}, Opaque(255, 0, 0)}),
        TruecolourPicture(2, {Opaque(0, 0, 0), Opaque(255, 255, 255)})};
    PrepareOptions options;
    options.Palette = std::vector<Color>{{0, 0, 0}, {255, 0, 0}, {255, 255, 255}};
    const PreparedSet set = PreparePictures(pictures, {"a.png", "b.png"}, options);
    EXPECT_EQ(set.Source, PaletteSource::PaletteFile);
    EXPECT_EQ(set.Palette, Padded({{0, 0, 0}, {255, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(set.Pictures[0].Image.Pixels, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(set.Pictures[1].Image.Pixels, (std::vector<std::uint8_t>{2, 2}));
}

TEST(PreparePictures, KeepOrderKeepsEveryEntryUpTo31) {
    // A background using 0-2 and a sprite sheet using 0 and 16-17, agreeing on entry 0.
    std::vector<RgbaColor> sprites(18, Opaque(0, 0, 0));
    sprites[16] = Opaque(250, 250, 0);
    sprites[17] = Opaque(0, 170, 0);
    const std::vector<Picture> pictures = {
        IndexedPicture(3, {Opaque(0, 0, 0), Opaque(90, 90, 90), Opaque(0, 0, 255)}, {2, 1, 0}),
        IndexedPicture(3, sprites, {16, 0, 17})};
    PrepareOptions options;
    options.KeepOrder = true;
    const PreparedSet set = PreparePictures(pictures, {"room.png", "hero.png"}, options);
    std::vector<Color> palette(32, Color{});
    palette[1] = {85, 85, 85};
    palette[2] = {0, 0, 255};
    palette[16] = {255, 255, 0};
    palette[17] = {0, 170, 0};
    EXPECT_EQ(set.Source, PaletteSource::KeptIndices);
    EXPECT_EQ(set.Palette, palette);
    EXPECT_EQ(set.Pictures[0].Image.Pixels, (std::vector<std::uint8_t>{2, 1, 0}));
    EXPECT_EQ(set.Pictures[1].Image.Pixels, (std::vector<std::uint8_t>{16, 0, 17}));
    EXPECT_EQ(set.Pictures[1].Image.Palette, palette);
    // A transparent entry may share its colour with a shown one, and pictures need not agree
    // on it: its colour is never seen.
    const std::vector<Picture> sprites2 = {
        IndexedPicture(2, {{0, 0, 0, 0}, Opaque(0, 0, 0)}, {0, 1}),
        IndexedPicture(2, {{255, 0, 255, 0}, Opaque(0, 0, 0)}, {0, 1})};
    const PreparedSet outlined = PreparePictures(sprites2, {"a.png", "b.png"}, options);
    EXPECT_EQ(outlined.Palette, (std::vector<Color>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(outlined.Pictures[1].Image.Pixels, (std::vector<std::uint8_t>{0, 1}));
    // A background alone keeps as many entries as its own palette holds, so that kestrow saves
    // as many colours as it came with.
    const PreparedSet alone = PreparePictures({pictures[0]}, {"room.png"}, options);
    EXPECT_EQ(alone.Palette.size(), 3u);
    // A transparent entry past 0 stays there; the warning can't offer to move it.
    const PreparedSet late = PreparePictures(
        {IndexedPicture(2, {Opaque(0, 0, 0), {0, 255, 0, 0}}, {0, 1})}, {"late.png"}, options);
    EXPECT_EQ(late.Pictures[0].Image.Pixels, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(late.Pictures[0].Warnings,
              std::vector<std::string>{
                  "Palette entry 1 (#00FF00) is transparent, but the console shows colour 0 as "
                  "transparent; move it to entry 0 in the paint program."});
}

TEST(PreparePictures, KeepOrderRefusesWhatItCannotKeep) {
    const RgbaColor black = Opaque(0, 0, 0);
    std::vector<RgbaColor> wide(34, black);
    wide[33] = Opaque(255, 255, 255);
    const struct {
        std::string Name;
        std::vector<Picture> Pictures;
        std::string Message;
    } cases[] = {
        {"no palette",
         {TruecolourPicture(1, {black})},
         "--keep-order keeps an indexed picture's entries, but 'a.png' has no palette: save it "
         "as an indexed PNG or a BMP of 1, 4 or 8 bits."},
        {"past 31",
         {IndexedPicture(3, wide, {0, 32, 33})},
         "'a.png' uses palette entries 32 and 33, past the 32 entries of the console's colour "
         "memory (0-15 for the background, 16-31 for sprites): --keep-order can't keep their "
         "indices."},
        {"two entries, one console colour",
         {IndexedPicture(3, {black, Opaque(20, 10, 0), Opaque(255, 0, 0)}, {0, 1, 2})},
         "Palette entries 0 (#000000) and 1 (#140A00) of 'a.png' both become #000000 on the "
         "Master System, so --keep-order can't keep them apart: give them colours the console "
         "tells apart, or leave --keep-order out to merge them."},
        {"pictures that disagree",
         {IndexedPicture(2, {black, Opaque(255, 0, 0)}, {0, 1}),
          IndexedPicture(2, {black, Opaque(0, 0, 255)}, {0, 1})},
         "Palette entry 1 is #FF0000 in 'a.png' but #0000FF in 'b.png': with --keep-order the "
         "pictures must agree on every entry two of them use."},
    };
    PrepareOptions options;
    options.KeepOrder = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> names = {"a.png", "b.png"};
        try {
            PreparePictures(c.Pictures,
                            std::vector<std::string>(names.begin(),
                                                     names.begin() + static_cast<std::ptrdiff_t>(
                                                                         c.Pictures.size())),
                            options);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

} // namespace
} // namespace kestrow
