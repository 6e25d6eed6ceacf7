// Saves one image's tiles and tilemap from the command line in every format of the catalogue and
// decodes each file with the format's decoder: a format claims tiles (or a tilemap) exactly when
// kestrow saves them in it and its decoder gives back the uncompressed file of the same run
// settings; a format that does not claim them is refused.

#include "formats/FormatCatalogue.hpp"
#include "support/TestFiles.hpp"
#include "support/TileSamples.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;

// A 48x24 picture with four colours: repeated, mirrored and unique cells, so every format has
// both runs and literals to code.
IndexedImage MakePicture() {
    IndexedImage image;
    image.Width = 48;
    image.Height = 24;
    image.Palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    image.Pixels.resize(48 * 24);
    std::mt19937 random(7);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int cellX = x / 8;
            const int localX = cellX % 2 == 1 ? 7 - x % 8 : x % 8; // odd cells mirror even ones
            std::uint8_t value = static_cast<std::uint8_t>((localX + y) % 3);
            if (y >= 16) {
                value = static_cast<std::uint8_t>(random() % 4); // a row of unique cells
            }
            image.Pixels[static_cast<std::size_t>(y * 48 + x)] = value;
        }
    }
    return image;
}

TEST(FormatRoundTrip, EveryFormatHoldingTilesDecodesToTheUncompressedFile) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("in.bmp"), test::BuildBmpOf(MakePicture()));
    ASSERT_EQ(test::RunKestrow({"in.bmp", "-savetiles", "plain.bin"}, dir.Path()).ExitStatus, 0);
    const Bytes planar = test::ReadFileBytes(dir.File("plain.bin"));
    ASSERT_EQ(planar.size() % 32, 0u);
    ASSERT_GT(planar.size(), 32u * 4);

    for (const CompressionFormatInfo& format : CompressionFormatTable()) {
        const std::string word(format.Words.front());
        SCOPED_TRACE(word);
        const auto run = test::RunKestrow({"in.bmp", "-savetiles", "t." + word, word}, dir.Path());
        if (format.Tiles.Encode == nullptr) {
            EXPECT_FALSE(SupportsTiles(format.Format));
            EXPECT_EQ(run.ExitStatus, 1);
            EXPECT_EQ(run.Err, "Couldn't save tiles: " + std::string(format.Name) +
                                   " doesn't support tile data.\n");
            EXPECT_FALSE(std::filesystem::exists(dir.File("t." + word)));
            continue;
        }
        EXPECT_TRUE(SupportsTiles(format.Format));
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
        // The picture has four colours, which 2bpp keeps whole and 1bpp only in part.
        EXPECT_EQ(format.Tiles.Decode(test::ReadFileBytes(dir.File("t." + word))),
                  test::KeepLowBitplanes(planar, static_cast<std::size_t>(format.Tiles.Bitplanes)));
    }
}

TEST(FormatRoundTrip, EveryFormatHoldingATilemapDecodesToTheUncompressedFileWithTheOffset) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("in.bmp"), test::BuildBmpOf(MakePicture()));
    const std::vector<std::string> options = {"-tileoffset", "300", "-spritepalette"};
    auto args = [&](const std::string& path, const std::string& word) {
        std::vector<std::string> all = {"in.bmp", "-savetilemap", path, word};
        all.insert(all.end(), options.begin(), options.end());
        return all;
    };
    ASSERT_EQ(test::RunKestrow(args("plain.bin", "raw"), dir.Path()).ExitStatus, 0);
    const Bytes words = test::ReadFileBytes(dir.File("plain.bin"));
    ASSERT_EQ(words.size(), 6u * 3 * 2);

    for (const CompressionFormatInfo& format : CompressionFormatTable()) {
        const std::string word(format.Words.front());
        SCOPED_TRACE(word);
        const auto run = test::RunKestrow(args("m." + word, word), dir.Path());
        if (format.Tilemap.Encode == nullptr) {
            EXPECT_FALSE(SupportsTilemap(format.Format));
            EXPECT_EQ(run.ExitStatus, 1);
            EXPECT_EQ(run.Err, "Couldn't save tilemap: " + std::string(format.Name) +
                                   " doesn't support tilemap data.\n");
            EXPECT_FALSE(std::filesystem::exists(dir.File("m." + word)));
            continue;
        }
        EXPECT_TRUE(SupportsTilemap(format.Format));
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
        const TilemapStream decoded =
            format.Tilemap.Decode(test::ReadFileBytes(dir.File("m." + word)));
        EXPECT_EQ(decoded.Words, words);
        if (decoded.CellsWide) {
            EXPECT_EQ(*decoded.CellsWide, 6);
        }
    }
}

} // namespace
} // namespace kestrow
