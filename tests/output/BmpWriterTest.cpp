// The 4-bit and 8-bit BMPs, byte for byte, and as kestrow's own reader takes it back.
#include "output/BmpWriter.hpp"

#include "image/BmpReader.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// 3 pixels of 4 bits take 2 bytes a row, padded to 4, so two rows make 8 bytes. They follow the
// 54-byte header and the 16-entry palette of 64 bytes, so the pixels start at 118 and the file is
// 126 bytes.
TEST(EncodeBmp4, WritesHeaderPaletteAndPaddedRowsBottomFirst) {
    IndexedImage image;
    image.Width = 3;
    image.Height = 2;
    image.Palette = {{0x11, 0x22, 0x33}, {0xAA, 0xBB, 0xCC}};
    // 15 is past the two-entry palette but fits in 4 bits and is written as it is. Within a byte
    // the earlier pixel takes the high nibble, so 2 and 3 pack to 0x23.
    image.Pixels = {0, 1, 15, 2, 3, 4};
    const Bytes bmp = EncodeBmp4(image);
    ASSERT_EQ(bmp.size(), 118u + 8);
    const Bytes header(bmp.begin(), bmp.begin() + 54);
    // The positive height makes the rows run bottom first. Byte 28 holds the bits per pixel, byte
    // 34 the 8-byte pixel size, and byte 46 the count of 16 palette entries.
    const Bytes expectedHeader = {'B', 'M', 126, 0, 0,  0, 0, 0, 0, 0, 118, 0, 0, 0, // file
                                  40,  0,   0,   0, 3,  0, 0, 0, 2, 0, 0,   0, 1, 0,
                                  4,   0,   0,   0, 0,  0, 8, 0, 0, 0, 0,   0, 0, 0,
                                  0,   0,   0,   0, 16, 0, 0, 0, 0, 0, 0,   0};
    EXPECT_EQ(header, expectedHeader);
    // Blue, green, red, 0 per entry; entries past the image's palette are black.
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 62),
              (Bytes{0x33, 0x22, 0x11, 0, 0xCC, 0xBB, 0xAA, 0}));
    EXPECT_EQ(Bytes(bmp.begin() + 62, bmp.begin() + 118), Bytes(56, 0));
    // Bottom row (2, 3, 4) first, then the top row (0, 1, 15); each padded to four bytes.
    EXPECT_EQ(Bytes(bmp.begin() + 118, bmp.end()), (Bytes{0x23, 0x40, 0, 0, 0x01, 0xF0, 0, 0}));
}

TEST(EncodeBmp4, ReadsBackThroughKestrowsReader) {
    IndexedImage image;
    image.Width = 9;
    image.Height = 3;
    // 9 pixels take 5 bytes a row, the last byte half used, padded to 8. (i * 7) % 16 gives every
    // index from 0 to 15 among the 27 pixels.
    for (int k = 0; k < 16; ++k) {
        image.Palette.push_back(Color{static_cast<std::uint8_t>(k * 17), 0, 85});
    }
    for (int i = 0; i < 27; ++i) {
        image.Pixels.push_back(static_cast<std::uint8_t>((i * 7) % 16));
    }
    const std::optional<IndexedImage> read = ReadIndexedBmp(EncodeBmp4(image));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width, 9);
    EXPECT_EQ(read->Height, 3);
    EXPECT_EQ(read->Palette, image.Palette);
    EXPECT_EQ(read->Pixels, image.Pixels);
}

TEST(EncodeBmp4, RefusesEntriesPast15) {
    IndexedImage image;
    image.Width = 1;
    image.Height = 1;
    image.Pixels = {16};
    // 16 does not fit in 4 bits, so the 4-bit encoder refuses it with invalid_argument.
    EXPECT_THROW(EncodeBmp4(image), std::invalid_argument);
}

TEST(EncodeBmp8, WritesItsWholePaletteAndOneBytePerPixel) {
    IndexedImage image;
    image.Width = 3;
    image.Height = 2;
    image.Palette.assign(32, Color{});
    image.Palette[0] = {0x11, 0x22, 0x33};
    image.Palette[31] = {0xAA, 0xBB, 0xCC};
    // Indices past 15 are written whole, one byte per pixel.
    image.Pixels = {0, 31, 17, 2, 3, 16};
    const Bytes bmp = EncodeBmp8(image);
    // 54 header bytes, 32 entries of 4 bytes (offset 182), two rows of 3 bytes padded to 4.
    ASSERT_EQ(bmp.size(), 182u + 8);
    const Bytes expectedHeader = {'B', 'M', 190, 0, 0,  0, 0, 0, 0, 0, 182, 0, 0, 0, // file
                                  40,  0,   0,   0, 3,  0, 0, 0, 2, 0, 0,   0, 1, 0,
                                  8,   0,   0,   0, 0,  0, 8, 0, 0, 0, 0,   0, 0, 0,
                                  0,   0,   0,   0, 32, 0, 0, 0, 0, 0, 0,   0};
    EXPECT_EQ(Bytes(bmp.begin(), bmp.begin() + 54), expectedHeader);
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 58), (Bytes{0x33, 0x22, 0x11, 0}));
    // Entry 31 ends at 54 + 32 * 4 = 182, where the pixels begin.
    EXPECT_EQ(Bytes(bmp.begin() + 178, bmp.begin() + 182), (Bytes{0xCC, 0xBB, 0xAA, 0}));
    EXPECT_EQ(Bytes(bmp.begin() + 182, bmp.end()), (Bytes{2, 3, 16, 0, 0, 31, 17, 0}));
    // kestrow takes back all 32 entries.
    const std::optional<IndexedImage> read = ReadIndexedBmp(bmp);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Palette, image.Palette);
    EXPECT_EQ(read->Pixels, image.Pixels);
}

TEST(EncodeIndexedBmp, TakesFourBitsUpTo16EntriesAndEightPast) {
    IndexedImage image;
    image.Width = 1;
    image.Height = 1;
    image.Pixels = {0};
    image.Palette.assign(16, Color{});
    // Byte 28 is the bits-per-pixel field: 16 palette entries still fit in 4 bits, but 17 need 8.
    EXPECT_EQ(EncodeIndexedBmp(image)[28], 4);
    image.Palette.assign(17, Color{});
    EXPECT_EQ(EncodeIndexedBmp(image)[28], 8);
    // Index 17 is past the 17 entries, numbered 0 to 16, so it is refused.
    image.Pixels = {17};
    EXPECT_THROW(EncodeIndexedBmp(image), std::invalid_argument);
}

} // namespace
} // namespace kestrow
