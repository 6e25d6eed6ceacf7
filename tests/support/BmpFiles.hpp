#pragma once

// BMP files built from pixel values, for the tests and the fuzzers' seed images.

#include "image/IndexedImage.hpp"
#include "support/Bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow::test {

// Describes an uncompressed indexed BMP. Pixels are row-major from the top row, one index per
// pixel; the builder packs them at the given depth and stores rows in the file's order.
struct BmpSpec {
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    std::uint16_t BitsPerPixel = 8;
    std::vector<Color> Palette;
    std::vector<std::uint8_t> Pixels;
    bool TopDown = false;          // store a negative height, top row first
    std::uint32_t ColoursUsed = 0; // header field at offset 46 (0: default)
    std::uint32_t HeaderSize = 40;
    std::uint32_t Compression = 0;
};

inline void PutLe16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    PutLe16(bytes, at, value & 0xFFFF);
    PutLe16(bytes, at + 2, value >> 16);
}

// The palette written is exactly spec.Palette (pad it yourself to match ColoursUsed).
inline Bytes BuildIndexedBmp(const BmpSpec& spec) {
    const std::size_t stride =
        ((static_cast<std::size_t>(spec.Width) * spec.BitsPerPixel + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(spec.Height < 0 ? -spec.Height : spec.Height);
    const std::size_t paletteOffset = 14 + spec.HeaderSize;
    const std::size_t pixelOffset = paletteOffset + 4 * spec.Palette.size();
    Bytes bytes(pixelOffset + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    PutLe32(bytes, 14, spec.HeaderSize);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(spec.Width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(spec.TopDown ? -spec.Height : spec.Height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, spec.BitsPerPixel);
    PutLe32(bytes, 30, spec.Compression);
    PutLe32(bytes, 46, spec.ColoursUsed);
    for (std::size_t k = 0; k < spec.Palette.size(); ++k) {
        bytes[paletteOffset + 4 * k + 0] = spec.Palette[k].B;
        bytes[paletteOffset + 4 * k + 1] = spec.Palette[k].G;
        bytes[paletteOffset + 4 * k + 2] = spec.Palette[k].R;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t storedRow = spec.TopDown ? y : rows - 1 - y;
        std::uint8_t* row = bytes.data() + pixelOffset + storedRow * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(spec.Width); ++x) {
            const std::uint8_t v = spec.Pixels[y * static_cast<std::size_t>(spec.Width) + x];
            switch (spec.BitsPerPixel) {
            case 8:
                row[x] = v;
                break;
            case 4:
                row[x / 2] |= static_cast<std::uint8_t>((x % 2 == 0) ? (v << 4) : (v & 0xF));
                break;
            case 1:
                row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                break;
            default:
                break;
            }
        }
    }
    return bytes;
}

// A 4-bit BMP of the image's palette and pixels, the simplest input that keeps a palette.
inline Bytes BuildBmpOf(const IndexedImage& image) {
    BmpSpec spec;
    spec.Width = image.Width;
    spec.Height = image.Height;
    spec.BitsPerPixel = image.Palette.size() <= 16 ? 4 : 8;
    spec.Palette = image.Palette;
    spec.ColoursUsed = static_cast<std::uint32_t>(image.Palette.size());
    spec.Pixels = image.Pixels;
    return BuildIndexedBmp(spec);
}

// A 24-bit BMP (40-byte header, no palette) of the pixels, given row-major from the top row;
// rows are stored bottom row first, blue-green-red, padded to four bytes.
inline Bytes BuildRgbBmp(std::int32_t width, std::int32_t height,
                         const std::vector<Color>& pixels) {
    const std::size_t columns = static_cast<std::size_t>(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t stride = (columns * 3 + 3) / 4 * 4;
    const std::size_t pixelOffset = 54;
    Bytes bytes(pixelOffset + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    PutLe32(bytes, 14, 40);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, 24);
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* row = bytes.data() + pixelOffset + (rows - 1 - y) * stride;
        for (std::size_t x = 0; x < columns; ++x) {
            const Color& c = pixels[y * columns + x];
            row[3 * x + 0] = c.B;
            row[3 * x + 1] = c.G;
            row[3 * x + 2] = c.R;
        }
    }
    return bytes;
}

} // namespace kestrow::test
