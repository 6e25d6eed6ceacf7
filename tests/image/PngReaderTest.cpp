// Indexed PNGs keep their palette order, their tRNS opacity and every pixel's entry.
#include "image/PngReader.hpp"

#include "output/PngWriter.hpp"
#include "support/PngFiles.hpp"
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// This test runs once for each indexed bit depth, and the image is rebuilt each time.
TEST(ReadIndexedPng, KeepsEntriesPaletteOrderAndOpacityAtEveryDepth) {
    // Entry 0 is opaque red. Entry 1 is green with alpha 0, and only the tRNS chunk can carry that
    // alpha, so the expectations on pixel 3 show whether it was read.
    const std::vector<RgbaColor> palette = {{255, 0, 0, 255}, {0, 255, 0, 0}};
    // These are every bit depth an indexed PNG allows.
    for (const std::uint8_t depth : {1, 2, 4, 8}) {
        // The cast makes the depth print as a number, because a plain uint8_t would print as a
        // character.
        SCOPED_TRACE(static_cast<int>(depth));
        test::IndexedPngFields fields;
        fields.Width = 11; // rows that end part-way through a byte at every depth below 8
        fields.Height = 2;
        fields.BitDepth = depth;
        fields.Palette = palette;
        fields.WithTrns = true;
        // There are 22 = 11 × 2 pixels. Every third pixel, starting with the first, is entry 1,
        // and the rest are entry 0.
        for (std::size_t i = 0; i < 22; ++i) {
            fields.Pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0));
        }
        // At depths below 8, several indices share a byte, so the reader must unpack them and drop
        // the unused bits at each row's end.
        const std::optional<Picture> picture = ReadIndexedPng(test::BuildIndexedPng(fields));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width, 11);
        EXPECT_EQ(picture->Height, 2);
        EXPECT_EQ(picture->Palette, palette);
        EXPECT_EQ(picture->Indices, fields.Pixels);
        // Pixel 3 is entry 1 (3 % 3 == 0), so its colour keeps alpha 0. Pixel 4 is entry 0, so it
        // is opaque red.
        EXPECT_EQ(picture->Pixels[3], (RgbaColor{0, 255, 0, 0}));
        EXPECT_EQ(picture->Pixels[4], (RgbaColor{255, 0, 0, 255}));
    }
}

TEST(ReadIndexedPng, EntriesWithoutTrnsAreOpaque) {
    test::IndexedPngFields fields;
    fields.Palette = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}};
    fields.Width = 3;
    fields.Pixels = {2, 0, 1};
    const std::optional<Picture> picture = ReadIndexedPng(test::BuildIndexedPng(fields));
    ASSERT_TRUE(picture);
    // Every entry given has alpha 255, so this equality shows the entries come back opaque.
    EXPECT_EQ(picture->Palette, fields.Palette);
    EXPECT_EQ(picture->Indices, (std::vector<std::uint8_t>{2, 0, 1}));
}

TEST(ReadIndexedPng, LeavesOtherPngsToTheDecoderAndRefusesBrokenOnes) {
    test::ScratchDir dir;
    // A truecolour PNG: the shared PNG writer makes RGBA.
    SavePngRgba(dir.File("rgba.png"), 1, 1, {1, 2, 3, 255});
    // A truecolour PNG gives an empty optional here rather than an error.
    EXPECT_FALSE(ReadIndexedPng(test::ReadFileBytes(dir.File("rgba.png"))));

    test::IndexedPngFields fields;
    fields.Palette = {{1, 2, 3, 255}};
    fields.Pixels = {0};
    Bytes cut = test::BuildIndexedPng(fields);
    cut.resize(cut.size() - 20); // into the image data
    // A truncated indexed PNG throws instead of giving an empty optional.
    EXPECT_THROW(ReadIndexedPng(cut), ImageLoadError);
}

} // namespace
} // namespace kestrow
