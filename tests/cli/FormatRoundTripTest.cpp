// Saves one image's tiles and tilemap from the command line in every format and decodes each file
// back to the uncompressed one written by the same run settings.

#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"
#include "support/TestFiles.hpp"
#include "support/TileSamples.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <random>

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

TEST(FormatRoundTrip, EveryTileFormatDecodesToTheUncompressedFile) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("in.bmp"), test::BuildBmpOf(MakePicture()));
    ASSERT_EQ(test::RunKestrow({"in.bmp", "-savetiles", "plain.bin"}, dir.Path()).ExitStatus, 0);
    const Bytes planar = test::ReadFileBytes(dir.File("plain.bin"));
    ASSERT_EQ(planar.size() % 32, 0u);
    ASSERT_GT(planar.size(), 32u * 4);

    const struct {
        std::string Word;
        std::function<Bytes(const Bytes&)> Decode;
        Bytes Expected;
    } cases[] = {
        {"zx7", [](const Bytes& b) { return DecompressZx7(b); }, planar},
        {"aplib", [](const Bytes& b) { return DecompressApLib(b); }, planar},
        {"psgaiden", [](const Bytes& b) { return DecompressPsGaiden(b); }, planar},
        {"stc0", [](const Bytes& b) { return DecompressStc0(b); }, planar},
        {"stc4", [](const Bytes& b) { return DecompressStc4(b); }, planar},
        {"1bpp", [](const Bytes& b) { return DecompressRaw1Bpp(b); },
         test::KeepLowBitplanes(planar, 1)},
        {"2bpp", [](const Bytes& b) { return DecompressRaw2Bpp(b); },
         test::KeepLowBitplanes(planar, 2)},
    };
    for (const auto& c : cases) {
        const auto run =
            test::RunKestrow({"in.bmp", "-savetiles", "t." + c.Word, c.Word}, dir.Path());
        ASSERT_EQ(run.ExitStatus, 0) << c.Word << ": " << run.Err;
        EXPECT_EQ(c.Decode(test::ReadFileBytes(dir.File("t." + c.Word))), c.Expected) << c.Word;
    }
}

TEST(FormatRoundTrip, EveryTilemapFormatDecodesToTheUncompressedFileWithTheOffset) {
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

    const struct {
        std::string Word;
        std::function<Bytes(const Bytes&)> Decode;
    } cases[] = {
        {"zx7", [](const Bytes& b) { return DecompressZx7(b); }},
        {"aplib", [](const Bytes& b) { return DecompressApLib(b); }},
        {"stm",
         [](const Bytes& b) {
             const StmDecoded decoded = DecompressStm(b);
             EXPECT_EQ(decoded.Width, 6);
             return decoded.Words;
         }},
    };
    for (const auto& c : cases) {
        const auto run = test::RunKestrow(args("m." + c.Word, c.Word), dir.Path());
        ASSERT_EQ(run.ExitStatus, 0) << c.Word << ": " << run.Err;
        EXPECT_EQ(c.Decode(test::ReadFileBytes(dir.File("m." + c.Word))), words) << c.Word;
    }
}

} // namespace
} // namespace kestrow
