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
    EXPECT_EQ(prepared.Source, PaletteSource::Chosen);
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
    EXPECT_EQ(PreparePicture(low, two).Source, PaletteSource::Chosen);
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
    // Grey 128 next to black: the grey shows as the nearest of the 64 console colours, black as
    // itself; the transparent pixel does not count.
    const Picture picture = TruecolourPicture(3, {{128, 128, 128, 255}, {0, 0, 0, 255}, Clear});
    float nearest = 1;
    for (int value = 0; value < 64; ++value) {
        nearest = std::min(nearest,
                           Distance(ToOklab({128, 128, 128}),
                                    ToOklab(FromSmsColorByte(static_cast<std::uint8_t>(value)))));
    }
    EXPECT_NEAR(PreparePicture(picture, {}).MeanError, 100 * nearest / 2, 1e-4);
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

} // namespace
} // namespace kestrow
