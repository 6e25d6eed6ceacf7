#include "image/IndexedImage.hpp"
#include "image/Picture.hpp"
#include "output/PngWriter.hpp"
#include "support/PngFiles.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
// The JPEG fixtures are written by the image library's encoder, compiled here: the programs write
// no JPEG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kestrow {
namespace {

using test::Bytes;

// Loads the file and returns the loader's message, or "loaded" when there was none.
std::string LoadErrorOf(const std::string& path, std::int32_t maxColours = 16) {
    try {
        LoadImage(path, maxColours);
        return "loaded";
    } catch (const ImageLoadError& error) {
        return error.what();
    }
}

std::vector<Color> DistinctColours(std::size_t count) {
    std::vector<Color> colours;
    for (std::size_t k = 0; k < count; ++k) {
        colours.push_back(Color{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k / 256),
                                static_cast<std::uint8_t>(255 - k % 256)});
    }
    return colours;
}

// An indexed BMP with the header and palette of `fields` whose pixel area is exactly `storedRows`:
// rows in the file's order, padding included, packed by hand.
Bytes BmpWithStoredRows(test::BmpFields fields, const Bytes& storedRows) {
    fields.Pixels.assign(static_cast<std::size_t>(fields.Width) * fields.Height, 0);
    Bytes bytes = test::BuildIndexedBmp(fields);
    const std::size_t pixelOffset = 14 + fields.HeaderSize + 4 * fields.Palette.size();
    EXPECT_EQ(bytes.size(), pixelOffset + storedRows.size()) << "stored rows of the wrong size";
    bytes.resize(pixelOffset);
    bytes.insert(bytes.end(), storedRows.begin(), storedRows.end());
    return bytes;
}

test::BmpFields BmpHeader(std::int32_t width, std::int32_t height, std::uint16_t bits,
                          std::size_t paletteEntries, std::uint32_t coloursUsed,
                          bool topDown = false, std::uint32_t headerSize = 40) {
    test::BmpFields fields;
    fields.Width = width;
    fields.Height = height;
    fields.BitsPerPixel = bits;
    fields.Palette = DistinctColours(paletteEntries);
    fields.ColoursUsed = coloursUsed;
    fields.TopDown = topDown;
    fields.HeaderSize = headerSize;
    return fields;
}

TEST(LoadImageBmp, ReadsStoredPixelsAndKeepsThePalette) {
    const struct {
        std::string Name;
        test::BmpFields Header;
        Bytes StoredRows;
        std::size_t PaletteSize;
        std::vector<std::uint8_t> Pixels;
    } cases[] = {
        // Nine 1-bit pixels need two bytes, padded to four; pixel 8 is bit 7 of the second
        // byte and the other bits of that byte are never looked at.
        {"1-bit 9 wide bottom-up",
         BmpHeader(9, 2, 1, 2, 0),
         {0x80, 0x80, 0xEE, 0xEE, 0x55, 0x7F, 0xEE, 0xEE},
         2,
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1-bit 9 wide top-down gives the same image",
         BmpHeader(9, 2, 1, 2, 0, true),
         {0x55, 0x7F, 0xEE, 0xEE, 0x80, 0x80, 0xEE, 0xEE},
         2,
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"4-bit high nibble first, colours used 0 means 16",
         BmpHeader(3, 1, 4, 16, 0),
         {0x1F, 0x20, 0x00, 0x00},
         16,
         {1, 15, 2}},
        {"4-bit colours used 5, values 5 to 15 show entry 4",
         BmpHeader(4, 1, 4, 5, 5),
         {0x04, 0x5F, 0x00, 0x00},
         5,
         {0, 4, 4, 4}},
        {"4-bit colours used 300 means 16",
         BmpHeader(2, 1, 4, 16, 300),
         {0xF7, 0x00, 0x00, 0x00},
         16,
         {15, 7}},
        {"4-bit 108-byte header, odd width, bottom-up",
         BmpHeader(3, 2, 4, 4, 4, false, 108),
         {0x01, 0x20, 0x00, 0x00, 0x32, 0x10, 0x00, 0x00},
         4,
         {3, 2, 1, 0, 1, 2}},
        {"1-bit colours used 1, value 1 shows entry 0",
         BmpHeader(3, 1, 1, 1, 1),
         {0xA0, 0x00, 0x00, 0x00},
         1,
         {0, 0, 0}},
        {"8-bit with all 256 entries",
         BmpHeader(2, 1, 8, 256, 0),
         {0x00, 0xFF, 0x00, 0x00},
         256,
         {0, 255}},
        {"8-bit colours used 3, top-down, values beyond show entry 2",
         BmpHeader(3, 2, 8, 3, 3, true),
         {2, 3, 200, 0, 0, 1, 255, 0},
         3,
         {2, 2, 2, 0, 1, 2}},
        {"8-bit 124-byte header",
         BmpHeader(1, 2, 8, 2, 2, false, 124),
         {1, 0, 0, 0, 0, 0, 0, 0},
         2,
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::ScratchDir dir;
        const std::string path = dir.File("in.bmp");
        test::WriteFileBytes(path, BmpWithStoredRows(c.Header, c.StoredRows));
        // The limit belongs to decoded images only; a stored palette is kept whole.
        const IndexedImage image = LoadImage(path, 2);
        EXPECT_EQ(image.Width, c.Header.Width);
        EXPECT_EQ(image.Height, c.Header.Height);
        const std::vector<Color> palette(c.Header.Palette.begin(),
                                         c.Header.Palette.begin() + c.PaletteSize);
        EXPECT_EQ(image.Palette, palette);
        EXPECT_EQ(image.Pixels, c.Pixels);
    }
}

// Every width from 1 to 17 at every depth, in both row orders, with random pixels: each row
// ends at a different point of its last byte and its padding.
TEST(LoadImageBmp, ReadsEveryWidthAndDepth) {
    std::mt19937 random(3);
    for (const std::uint16_t bits : {1, 4, 8}) {
        for (std::int32_t width = 1; width <= 17; ++width) {
            for (const bool topDown : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << bits << "-bit, " << width << " wide, top-down " << topDown);
                const std::size_t entries = std::size_t{1} << bits;
                test::BmpFields fields = BmpHeader(width, 3, bits, entries, 0, topDown);
                for (std::int32_t i = 0; i < width * 3; ++i) {
                    fields.Pixels.push_back(static_cast<std::uint8_t>(random() % entries));
                }
                test::ScratchDir dir;
                test::WriteFileBytes(dir.File("in.bmp"), test::BuildIndexedBmp(fields));
                const IndexedImage image = LoadImage(dir.File("in.bmp"), 16);
                EXPECT_EQ(image.Width, width);
                EXPECT_EQ(image.Height, 3);
                EXPECT_EQ(image.Pixels, fields.Pixels);
            }
        }
    }
}

TEST(LoadImageBmp, ReadsPaletteEntriesAsBlueGreenRedReserved) {
    test::ScratchDir dir;
    Bytes bytes = BmpWithStoredRows(BmpHeader(1, 1, 1, 2, 2), {0x80, 0, 0, 0});
    const Bytes entries = {0x30, 0x20, 0x10, 0xFF, 0x03, 0x02, 0x01, 0x00};
    std::copy(entries.begin(), entries.end(), bytes.begin() + 54);
    const std::string path = dir.File("in.bmp");
    test::WriteFileBytes(path, bytes);
    const IndexedImage image = LoadImage(path, 16);
    EXPECT_EQ(image.Palette, (std::vector<Color>{{0x10, 0x20, 0x30}, {0x01, 0x02, 0x03}}));
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{1}));
}

// A 2x2 BMP, two palette entries, rows of four bytes: 54 + 8 + 8 = 70 bytes.
Bytes SmallBmp(std::uint16_t bits) {
    return BmpWithStoredRows(BmpHeader(2, 2, bits, 2, 2), Bytes(8, 0));
}

Bytes Patched(Bytes bytes, std::size_t at, std::uint32_t value, int width = 4) {
    if (width == 2) {
        test::PutLe16(bytes, at, value);
    } else {
        test::PutLe32(bytes, at, value);
    }
    return bytes;
}

Bytes Truncated(Bytes bytes, std::size_t missing) {
    bytes.resize(bytes.size() - missing);
    return bytes;
}

TEST(LoadImageBmp, RefusesMalformedFilesWithAMessage) {
    const std::string variant12 =
        "Unsupported BMP variant (header size 12 bytes) -- re-save as a standard Windows BMP.";
    const std::string compressed = "Compressed/RLE BMPs aren't supported -- re-save uncompressed.";
    const std::string nonPositive = "BMP reports a non-positive width/height.";
    const std::string palette = "BMP palette is truncated.";
    const std::string pixels = "BMP pixel data is truncated.";
    const struct {
        std::string Name;
        Bytes File;
        std::string Message;
    } cases[] = {
        {"12-byte header at 8 bits", Patched(SmallBmp(8), 14, 12), variant12},
        {"12-byte header at 24 bits", Patched(Patched(SmallBmp(8), 28, 24, 2), 14, 12), variant12},
        {"RLE8", Patched(SmallBmp(8), 30, 1), compressed},
        {"RLE4", Patched(SmallBmp(4), 30, 2), compressed},
        {"width 0", Patched(SmallBmp(8), 18, 0), nonPositive},
        {"width -1", Patched(SmallBmp(1), 18, 0xFFFFFFFF), nonPositive},
        {"height 0", Patched(SmallBmp(4), 22, 0), nonPositive},
        // Colours used 0 at 8 bits means 256 entries, 1024 bytes the file does not have.
        {"256-entry palette missing", Patched(SmallBmp(8), 46, 0), palette},
        {"header size past the end", Patched(SmallBmp(8), 14, 0xFFFFFFF0), palette},
        {"last pixel byte missing", Truncated(SmallBmp(8), 1), pixels},
        {"last row without its padding", Truncated(SmallBmp(8), 2), pixels},
        {"pixel offset past the end", Patched(SmallBmp(8), 10, 0xFFFFFFFF), pixels},
        {"height -2^31", Patched(SmallBmp(8), 22, 0x80000000), pixels},
        {"width 2^31-1 in a tiny file", Patched(SmallBmp(8), 18, 0x7FFFFFFF), pixels},
        {"width and height 2^31-1", Patched(Patched(SmallBmp(1), 18, 0x7FFFFFFF), 22, 0x7FFFFFFF),
         pixels},
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string path = dir.File("in.bmp");
        test::WriteFileBytes(path, c.File);
        EXPECT_EQ(LoadErrorOf(path), c.Message) << c.Name;
    }
}

TEST(LoadImage, ReportsFilesItCannotOpenOrRead) {
    test::ScratchDir dir;
    const Bytes bmp = SmallBmp(8);
    test::WriteFileBytes(dir.File("picture.PCX"), bmp);
    test::WriteFileBytes(dir.File("picture.pcx.bmp"), bmp);
    std::filesystem::create_directory(dir.File("folder.bmp"));
    const std::string pcx = "PCX is not supported by this build -- re-save as BMP, PNG or GIF.";
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {dir.File("picture.PCX"), pcx},
        {dir.File("absent.pcx"), pcx},
        {dir.File("absent.pCx"), pcx},
        {dir.File("picture.pcx.bmp"), "loaded"},
        {dir.File("absent.bmp"), "Couldn't open file: " + dir.File("absent.bmp")},
        // A directory opens as a stream; its reported size must never be trusted.
        {dir.File("folder.bmp"), "Couldn't read file: " + dir.File("folder.bmp")},
        {dir.Path().string(), "Couldn't read file: " + dir.Path().string()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadErrorOf(c.Path), c.Message) << c.Path;
    }
}

std::vector<std::uint8_t> ToRgba(const std::vector<Color>& colours, std::uint8_t alpha = 255) {
    std::vector<std::uint8_t> rgba;
    for (const Color& c : colours) {
        rgba.insert(rgba.end(), {c.R, c.G, c.B, alpha});
    }
    return rgba;
}

std::vector<std::uint8_t> CountUpTo(std::size_t count) {
    std::vector<std::uint8_t> values;
    for (std::size_t k = 0; k < count; ++k) {
        values.push_back(static_cast<std::uint8_t>(k));
    }
    return values;
}

TEST(LoadImageDecoded, NumbersColoursInOrderOfFirstAppearance) {
    const Color white{255, 255, 255};
    const Color black{0, 0, 0};
    const Color a{9, 9, 9};
    const Color b{1, 1, 1};
    const Color c5{5, 5, 5};
    const struct {
        std::string Name;
        std::int32_t Width;
        std::int32_t Height;
        std::vector<std::uint8_t> Rgba;
        std::int32_t MaxColours;
        std::vector<Color> Palette;
        std::vector<std::uint8_t> Pixels;
    } cases[] = {
        {"white top-left",
         2,
         2,
         ToRgba({white, black, black, black}),
         16,
         {white, black},
         {0, 1, 1, 1}},
        {"first appearance, not value order",
         3,
         2,
         ToRgba({a, b, a, c5, b, a}),
         16,
         {a, b, c5},
         {0, 1, 0, 2, 1, 0}},
        // Alpha is no part of a colour: opaque, clear and half-clear pixels of one RGB share it.
        {"alpha ignored",
         3,
         1,
         {10, 20, 30, 255, 10, 20, 30, 0, 0, 0, 0, 0},
         16,
         {{10, 20, 30}, black},
         {0, 0, 1}},
        {"exactly 16 colours", 16, 1, ToRgba(DistinctColours(16)), 16, DistinctColours(16),
         CountUpTo(16)},
        // Pixels are looked up two at a time: a new colour on the right of a known one, a pair
        // seen before, and an odd pixel at the end.
        {"new colours on either side of a pair",
         7,
         1,
         ToRgba({a, b, a, b, c5, a, white}),
         16,
         {a, b, c5, white},
         {0, 1, 0, 1, 2, 0, 3}},
        // A limit above 256 is held at 256: that many one-byte indices exist.
        {"256 colours under a limit of 1000", 16, 16, ToRgba(DistinctColours(256)), 1000,
         DistinctColours(256), CountUpTo(256)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::ScratchDir dir;
        const std::string path = dir.File("in.png");
        SavePngRgba(path, c.Width, c.Height, c.Rgba);
        const IndexedImage image = LoadImage(path, c.MaxColours);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_EQ(image.Palette, c.Palette);
        EXPECT_EQ(image.Pixels, c.Pixels);
    }
}

// Random pixels of up to 256 colours that differ in one channel at a time, with random alpha:
// numbered as first met, whatever slot of the colour index each one lands in.
TEST(LoadImageDecoded, NumbersManyColoursInOrderOfFirstAppearance) {
    std::mt19937 random(11);
    for (const std::size_t colourCount : {2, 16, 200, 256}) {
        SCOPED_TRACE(colourCount);
        std::vector<Color> colours;
        for (std::size_t k = 0; k < colourCount; ++k) {
            const auto level = static_cast<std::uint8_t>(k / 3 + 1);
            colours.push_back(k % 3 == 0   ? Color{level, 0, 0}
                              : k % 3 == 1 ? Color{0, level, 0}
                                           : Color{0, 0, level});
        }
        // An odd number of pixels, more than one piece of the index image.
        const std::int32_t width = 181;
        const std::int32_t height = 97;
        std::vector<std::uint8_t> rgba;
        std::vector<Color> palette;
        std::vector<std::uint8_t> pixels;
        std::size_t current = 0;
        for (std::int32_t i = 0; i < width * height; ++i) {
            // Runs of one colour, as pictures have them, broken at random.
            if (random() % 2 == 0) {
                current = random() % colourCount;
            }
            const Color colour = colours[current];
            rgba.insert(rgba.end(),
                        {colour.R, colour.G, colour.B, static_cast<std::uint8_t>(random())});
            const auto at = std::find(palette.begin(), palette.end(), colour);
            pixels.push_back(static_cast<std::uint8_t>(at - palette.begin()));
            if (at == palette.end()) {
                palette.push_back(colour);
            }
        }
        test::ScratchDir dir;
        SavePngRgba(dir.File("in.png"), width, height, rgba);
        const IndexedImage image = LoadImage(dir.File("in.png"), 256);
        EXPECT_EQ(image.Palette, palette);
        EXPECT_EQ(image.Pixels, pixels);
    }
}

std::string TooManyColours(const std::string& limit) {
    return "Image uses more than " + limit +
           " colours -- reduce it to an indexed palette first (this is also why indexed BMP is "
           "the recommended input format).";
}

TEST(LoadImageDecoded, RefusesMoreColoursThanTheLimit) {
    const struct {
        std::string Name;
        std::int32_t Width;
        std::int32_t Height;
        std::size_t Colours;
        std::int32_t MaxColours;
        std::string Message;
    } cases[] = {
        {"17 colours, limit 16", 17, 1, 17, 16, TooManyColours("16")},
        {"3 colours, limit 2", 3, 1, 3, 2, TooManyColours("2")},
        {"257 colours, limit 1000 held at 256", 257, 1, 257, 1000, TooManyColours("256")},
        {"1 colour, limit 0", 1, 1, 1, 0, TooManyColours("0")},
        {"1 colour, limit -1", 1, 1, 1, -1, TooManyColours("-1")},
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string path = dir.File("in.png");
        SavePngRgba(path, c.Width, c.Height, ToRgba(DistinctColours(c.Colours)));
        EXPECT_EQ(LoadErrorOf(path, c.MaxColours), c.Message) << c.Name;
    }
    // Pixels are looked up two at a time; the 17th colour on the right of a pair is refused too.
    std::vector<Color> colours = DistinctColours(17);
    colours.insert(colours.begin() + 16, colours[0]);
    test::ScratchDir dir;
    SavePngRgba(dir.File("in.png"), 18, 1, ToRgba(colours));
    EXPECT_EQ(LoadErrorOf(dir.File("in.png")), TooManyColours("16"));
}

// A 2x1 GIF: global table of two colours (red, blue), one image whose LZW data (minimum code
// size 2, so 3-bit codes, least significant bit first) is clear(4), 0, 1, end(5).
const Bytes TwoPixelGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  2, 0, 1, 0,
    0x80, 0,    0,                                     // screen 2x1, 2-entry global table
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                // red, blue
    0x2C, 0,    0,    0,    0,    2,    0, 1, 0, 0x00, // image at (0,0), 2x1, no local table
    0x02, 0x02, 0x44, 0x0A, 0x00,                      // code size 2; one 2-byte block; end
    0x3B};

Bytes SolidBlackJpeg() {
    Bytes jpeg;
    const std::vector<std::uint8_t> rgb(8 * 8 * 3, 0);
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data),
                        static_cast<std::uint8_t*>(data) + size);
        },
        &jpeg, 8, 8, 3, rgb.data(), 100);
    return jpeg;
}

TEST(LoadImageDecoded, DecodesOtherFormatsAndBmpDepths) {
    const Color red{255, 0, 0};
    const Color green{0, 255, 0};
    const Color blue{0, 0, 255};
    const struct {
        std::string Name;
        Bytes File;
        std::int32_t Width;
        std::int32_t Height;
        std::vector<Color> Palette;
        std::vector<std::uint8_t> Pixels;
    } cases[] = {
        // Stored bottom row first, yet numbered from the top-left pixel.
        {"24-bit BMP",
         test::BuildRgbBmp(2, 2, {red, green, blue, red}),
         2,
         2,
         {red, green, blue},
         {0, 1, 2, 0}},
        {"GIF", TwoPixelGif, 2, 1, {red, blue}, {0, 1}},
        {"JPEG", SolidBlackJpeg(), 8, 8, {{0, 0, 0}}, std::vector<std::uint8_t>(64, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::ScratchDir dir;
        const std::string path = dir.File("in.img");
        test::WriteFileBytes(path, c.File);
        const IndexedImage image = LoadImage(path, 16);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_EQ(image.Palette, c.Palette);
        EXPECT_EQ(image.Pixels, c.Pixels);
    }
    // The colour limit applies to a 24-bit BMP as to any decoded image.
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("in.bmp"), test::BuildRgbBmp(2, 2, {red, green, blue, red}));
    EXPECT_EQ(LoadErrorOf(dir.File("in.bmp"), 2), TooManyColours("2"));
}

TEST(LoadImageDecoded, PassesOnTheDecodersReason) {
    test::ScratchDir dir;
    SavePngRgba(dir.File("full.png"), 4, 4, std::vector<std::uint8_t>(64, 7));
    Bytes headOfPng = test::ReadFileBytes(dir.File("full.png"));
    headOfPng.resize(40);
    Bytes shortBmp = {'B', 'M'};
    shortBmp.resize(53, 0);
    const struct {
        std::string Name;
        Bytes File;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
        {"PNG cut short", headOfPng},
        {"BM file below 54 bytes", shortBmp},
        {"indexed BMP header on a 2-bit BMP", Patched(SmallBmp(8), 28, 2, 2)},
    };
    const std::string prefix = "Couldn't decode image: ";
    for (const auto& c : cases) {
        const std::string path = dir.File("in.png");
        test::WriteFileBytes(path, c.File);
        const std::string message = LoadErrorOf(path);
        EXPECT_EQ(message.substr(0, prefix.size()), prefix) << c.Name;
        EXPECT_GT(message.size(), prefix.size()) << c.Name << ": no reason given";
    }
}

TEST(LoadAnnotatedImage, KeepsOpacityAndTheFilesOwnIndicesBesideKestrowsImage) {
    test::ScratchDir dir;
    // Indices 1 and 3 hold black, transparent and opaque; kestrow makes one entry of them.
    // Index 4 holds the green of index 2 too, but no pixel uses it.
    test::IndexedPngFields fields;
    fields.Width = 4;
    fields.Height = 1;
    fields.BitDepth = 8;
    fields.Palette = {
        {255, 0, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 255}, {0, 0, 0, 255}, {0, 255, 0, 255}};
    fields.WithTrns = true;
    fields.Pixels = {2, 1, 3, 0};
    test::WriteFileBytes(dir.File("indexed.png"), test::BuildIndexedPng(fields));
    const AnnotatedImage indexed = LoadAnnotatedImage(dir.File("indexed.png"), 16);
    const IndexedImage plain = LoadImage(dir.File("indexed.png"), 16);
    EXPECT_EQ(indexed.Image.Palette, plain.Palette);
    EXPECT_EQ(indexed.Image.Pixels, plain.Pixels);
    EXPECT_EQ(indexed.Image.Pixels, (Bytes{0, 1, 1, 2}));
    EXPECT_EQ(indexed.Alpha, (Bytes{255, 0, 255, 255}));
    EXPECT_EQ(indexed.FileIndicesOfEntry, (std::vector<Bytes>{{2}, {1, 3}, {0}}));

    // An opaque truecolour picture has neither.
    SavePngRgba(dir.File("rgba.png"), 2, 1, {1, 2, 3, 255, 4, 5, 6, 255});
    const AnnotatedImage rgba = LoadAnnotatedImage(dir.File("rgba.png"), 16);
    EXPECT_EQ(rgba.Image.Pixels, (Bytes{0, 1}));
    EXPECT_TRUE(rgba.Alpha.empty());
    EXPECT_TRUE(rgba.FileIndicesOfEntry.empty());
}

} // namespace
} // namespace kestrow
