// BMP layouts the shared corpus lacks, built here: top-down (negative height) 24 and 32-bit files,
// BITFIELDS (compression 3) 16 and 32-bit files, direct-colour files with a colour table before
// the pixels (the corpus has those only with more than 16 colours), top-down 8-bit. Each holds the
// same small picture stored bottom-up and top-down, and both must load as exactly that picture:
// same size, same palette, same pixels, and the program's "Loaded" line shows its size.

#include "image/IndexedImage.hpp"
#include "support/Colours.hpp"
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Black;
using test::Blue;
using test::Cyan;
using test::Green;
using test::Magenta;
using test::Red;
using test::White;
using test::Yellow;

// 5x3: an odd width, so 16 and 24-bit rows are padded, and three different rows, so a picture
// read upside down cannot pass. Every channel is 0 or 255, which every mask depth holds exactly.
// Decoded, its palette is its colours in order of first appearance.
IndexedImage Picture() {
    IndexedImage image;
    image.Width = 5;
    image.Height = 3;
    image.Palette = {Red, Green, Blue, White, Black, Yellow, Cyan, Magenta};
    image.Pixels = {0, 1, 2, 3, 4, //
                    5, 5, 6, 6, 7, //
                    4, 3, 4, 3, 4};
    return image;
}

std::vector<Color> PictureColours() {
    const IndexedImage image = Picture();
    std::vector<Color> colours;
    for (const std::uint8_t index : image.Pixels) {
        colours.push_back(image.Palette[index]);
    }
    return colours;
}

void ExpectSameImage(const IndexedImage& got, const IndexedImage& expected, const char* what) {
    EXPECT_EQ(got.Width, expected.Width) << what;
    EXPECT_EQ(got.Height, expected.Height) << what;
    EXPECT_EQ(got.Palette, expected.Palette) << what;
    EXPECT_EQ(got.Pixels, expected.Pixels) << what;
}

// The loaded image of the file, or nothing with the refusal recorded as a failure.
std::optional<IndexedImage> Load(const std::string& path) {
    try {
        return LoadImage(path, 16);
    } catch (const ImageLoadError& error) {
        ADD_FAILURE() << path << " refused: " << error.what();
        return std::nullopt;
    }
}

// Both files of the picture load as `expected`, and so as each other.
void ExpectBothLoadAs(const test::ScratchDir& dir, const IndexedImage& expected) {
    const std::optional<IndexedImage> bottomUp = Load(dir.File("up.bmp"));
    const std::optional<IndexedImage> topDown = Load(dir.File("down.bmp"));
    if (bottomUp) {
        ExpectSameImage(*bottomUp, expected, "bottom-up file");
    }
    if (topDown) {
        ExpectSameImage(*topDown, expected, "top-down file");
    }
    if (bottomUp && topDown) {
        ExpectSameImage(*topDown, *bottomUp, "top-down file against the bottom-up one");
    }
}

// The program converts both files, and its first line gives the picture's size and colours.
void ExpectBothConvert(const test::ScratchDir& dir, const std::string& sizeAndColours) {
    for (const std::string name : {"up.bmp", "down.bmp"}) {
        const test::ProcessResult run = test::RunKestrow({name, "-savetiles", "t.bin"}, dir.Path());
        const std::string first = run.Out.substr(0, run.Out.find('\n') + 1);
        const std::string expected = "Loaded '" + name + "': " + sizeAndColours + ".\n";
        EXPECT_TRUE(run.ExitStatus == 0 && run.Err.empty() && first == expected)
            << name << ": expected status 0 and \"" << expected << "\", got status "
            << run.ExitStatus << ", stdout \"" << first << "\", stderr \"" << run.Err << "\"";
    }
}

struct RgbLayout {
    const char* Name;
    std::uint16_t BitsPerPixel;
    bool Bitfields;
    std::uint32_t RedMask;
    std::uint32_t GreenMask;
    std::uint32_t BlueMask;
    std::size_t ColourTableEntries = 0;
};

void PrintTo(const RgbLayout& layout, std::ostream* out) {
    *out << layout.Name;
}

class LoadImageRgbLayout : public testing::TestWithParam<RgbLayout> {};

TEST_P(LoadImageRgbLayout, BottomUpAndTopDownLoadAsThePicture) {
    const RgbLayout& layout = GetParam();
    test::RgbBmpFields fields;
    fields.Width = 5;
    fields.Height = 3;
    fields.BitsPerPixel = layout.BitsPerPixel;
    fields.Pixels = PictureColours();
    fields.Bitfields = layout.Bitfields;
    fields.RedMask = layout.RedMask;
    fields.GreenMask = layout.GreenMask;
    fields.BlueMask = layout.BlueMask;
    for (std::size_t k = 0; k < layout.ColourTableEntries; ++k) {
        const auto level = static_cast<std::uint8_t>(k);
        fields.ColourTable.push_back(Color{level, level, level});
    }

    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("up.bmp"), test::BuildRgbBmp(fields));
    fields.TopDown = true;
    test::WriteFileBytes(dir.File("down.bmp"), test::BuildRgbBmp(fields));

    ExpectBothLoadAs(dir, Picture());
    ExpectBothConvert(dir, "5x3, 8 colours");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LoadImageRgbLayout,
    testing::Values(RgbLayout{"Rgb24", 24, false, 0, 0, 0}, RgbLayout{"Rgb32", 32, false, 0, 0, 0},
                    RgbLayout{"Rgb16Default555", 16, false, 0, 0, 0},
                    RgbLayout{"Bitfields16Rgb565", 16, true, 0xF800, 0x07E0, 0x001F},
                    // Red in the low byte, blue in the third: a reader that ignores the masks
                    // and takes the usual blue-green-red order swaps red and blue.
                    RgbLayout{"Bitfields32Rgbx", 32, true, 0x000000FF, 0x0000FF00, 0x00FF0000},
                    // A colour table between header (and masks) and pixels, as in bmpsuite's
                    // g/rgb24pal.bmp and g/rgb16-565pal.bmp: the pixel offset says where the
                    // rows start, and the table plays no part in the picture.
                    RgbLayout{"Rgb24WithColourTable", 24, false, 0, 0, 0, 256},
                    RgbLayout{"Bitfields16Rgb565WithColourTable", 16, true, 0xF800, 0x07E0, 0x001F,
                              16}),
    [](const testing::TestParamInfo<RgbLayout>& layout) { return std::string(layout.param.Name); });

TEST(LoadImageIndexedLayout, TopDown8BitLoadsAsTheBottomUpFile) {
    test::BmpFields fields;
    fields.Width = 5;
    fields.Height = 3;
    fields.BitsPerPixel = 8;
    fields.Palette = Picture().Palette;
    // Palette order kept as stored, whatever the order of first appearance.
    fields.Palette[0] = Black;
    fields.Palette[4] = Red;
    fields.ColoursUsed = static_cast<std::uint32_t>(fields.Palette.size());
    fields.Pixels = Picture().Pixels;
    IndexedImage expected = Picture();
    expected.Palette = fields.Palette;

    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("up.bmp"), test::BuildIndexedBmp(fields));
    fields.TopDown = true;
    test::WriteFileBytes(dir.File("down.bmp"), test::BuildIndexedBmp(fields));

    ExpectBothLoadAs(dir, expected);
    ExpectBothConvert(dir, "5x3, 8 colours");
}

} // namespace
} // namespace kestrow
