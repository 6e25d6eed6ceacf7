#include "output/PngWriter.hpp"

#include "image/PngReader.hpp"
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

TEST(SavePngRgba, WritesAFileTheLoaderReadsBack) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.png");
    test::WriteFileBytes(path, test::Bytes(1000, 0xAA));
    // 3x2, rows from the top: red green red / blue blue green.
    SavePngRgba(path, 3, 2, {255, 0, 0,   255, 0, 255, 0,   255, 255, 0,   0, 255,
                             0,   0, 255, 255, 0, 0,   255, 255, 0,   255, 0, 255});
    const test::Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const test::Bytes written = test::ReadFileBytes(path);
    ASSERT_GE(written.size(), signature.size());
    EXPECT_EQ(test::Bytes(written.begin(), written.begin() + 8), signature);
    const IndexedImage image = LoadImage(path, 16);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.Palette, (std::vector<Color>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{0, 1, 0, 2, 2, 1}));
}

TEST(SavePngRgba, ReportsFilesItCannotWrite) {
    test::ScratchDir dir;
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {dir.File("missing/out.png"),
         "Couldn't open file for writing: " + dir.File("missing/out.png")},
        {dir.Path().string(), "Couldn't open file for writing: " + dir.Path().string()},
        {KESTROW_FULL_DEVICE, "Couldn't write file: " KESTROW_FULL_DEVICE},
    };
    for (const auto& c : cases) {
        try {
            SavePngRgba(c.Path, 1, 1, {1, 2, 3, 4});
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(SavePngRgba, RefusesSizesThatDoNotDescribeTheBuffer) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.png");
    EXPECT_THROW(SavePngRgba(path, 2, 1, {1, 2, 3, 4}), std::invalid_argument);
    EXPECT_THROW(SavePngRgba(path, 0, 0, {}), std::invalid_argument);
    EXPECT_THROW(SavePngRgba(path, -1, -4, {1, 2, 3, 4}), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The chunk types of a PNG file in order, read from its chunk layout: after the 8-byte signature,
// each chunk is a big-endian length, a 4-letter type, the data and a 4-byte CRC.
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& png) {
    std::vector<std::string> types;
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + length;
    }
    return types;
}

// IHDR's data starts at byte 16: width, height, then bit depth (byte 24) and colour type (25).
std::pair<int, int> DepthAndColourType(const std::vector<std::uint8_t>& png) {
    return {png.at(24), png.at(25)};
}

// Read back by libspng's decoder: the palette in its order, the alpha tRNS gives each entry, and
// every pixel's index; 4 bits a pixel up to 16 entries, 8 above.
TEST(EncodePngIndexed, StoresThePaletteInOrderTheOpacitiesAndEveryIndex) {
    const struct {
        std::size_t Entries;
        std::vector<std::uint8_t> Alpha;
        int Depth;
        std::vector<std::string> Chunks;
    } cases[] = {
        {3, {}, 4, {"IHDR", "PLTE", "IDAT", "IEND"}},
        {16, {0}, 4, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
        {17, {0, 255, 128}, 8, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
        {256, {}, 8, {"IHDR", "PLTE", "IDAT", "IEND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entries);
        IndexedImage image;
        image.Width = 5; // an odd width leaves half a byte at the end of each 4-bit row
        image.Height = 2;
        for (std::size_t k = 0; k < c.Entries; ++k) {
            image.Palette.push_back(Color{static_cast<std::uint8_t>(k), 7,
                                          static_cast<std::uint8_t>(255 - k)});
        }
        const auto last = static_cast<std::uint8_t>(c.Entries - 1);
        image.Pixels = {0, 1, 2, last, 0, last, 2, 1, 0, last};

        const std::vector<std::uint8_t> png = EncodePngIndexed(image, c.Alpha);
        EXPECT_EQ(ChunkTypes(png), c.Chunks);
        EXPECT_EQ(DepthAndColourType(png), std::make_pair(c.Depth, 3));
        const std::optional<Picture> picture = ReadIndexedPng(png);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width, 5);
        EXPECT_EQ(picture->Height, 2);
        EXPECT_EQ(picture->Indices, image.Pixels);
        ASSERT_EQ(picture->Palette.size(), c.Entries);
        for (std::size_t k = 0; k < c.Entries; ++k) {
            const Color& colour = image.Palette[k];
            const std::uint8_t alpha = k < c.Alpha.size() ? c.Alpha[k] : 255;
            EXPECT_EQ(picture->Palette[k], (RgbaColor{colour.R, colour.G, colour.B, alpha})) << k;
        }
    }
}

TEST(EncodePngIndexed, RefusesImagesAPngCannotHold) {
    const IndexedImage twoByOne{2, 1, {{0, 0, 0}, {9, 9, 9}}, {0, 1}};
    const struct {
        IndexedImage Image;
        std::vector<std::uint8_t> Alpha;
    } cases[] = {
        {{2, 1, twoByOne.Palette, {0}}, {}},                       // too few pixels
        {{0, 0, twoByOne.Palette, {}}, {}},                        // no pixels at all
        {{2, 1, {{0, 0, 0}}, {0, 1}}, {}},                         // a pixel past the palette
        {{2, 1, {}, {0, 0}}, {}},                                  // no palette
        {{2, 1, std::vector<Color>(257), {0, 1}}, {}},             // more than 256 entries
        {twoByOne, {0, 0, 0}},                                     // more alpha values than entries
    };
    for (const auto& c : cases) {
        EXPECT_THROW(EncodePngIndexed(c.Image, c.Alpha), std::invalid_argument);
    }
    EXPECT_NO_THROW(EncodePngIndexed(twoByOne, {0, 0}));
}

} // namespace
} // namespace kestrow
