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
struct BmpFields {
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

// The palette written is exactly fields.Palette (pad it yourself to match ColoursUsed).
inline Bytes BuildIndexedBmp(const BmpFields& fields) {
    const std::size_t stride =
        ((static_cast<std::size_t>(fields.Width) * fields.BitsPerPixel + 31) / 32) * 4;
    const std::size_t rows =
        static_cast<std::size_t>(fields.Height < 0 ? -fields.Height : fields.Height);
    const std::size_t paletteOffset = 14 + fields.HeaderSize;
    const std::size_t pixelOffset = paletteOffset + 4 * fields.Palette.size();
    Bytes bytes(pixelOffset + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    PutLe32(bytes, 14, fields.HeaderSize);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(fields.Width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(fields.TopDown ? -fields.Height : fields.Height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, fields.BitsPerPixel);
    PutLe32(bytes, 30, fields.Compression);
    PutLe32(bytes, 46, fields.ColoursUsed);
    for (std::size_t k = 0; k < fields.Palette.size(); ++k) {
        bytes[paletteOffset + 4 * k + 0] = fields.Palette[k].B;
        bytes[paletteOffset + 4 * k + 1] = fields.Palette[k].G;
        bytes[paletteOffset + 4 * k + 2] = fields.Palette[k].R;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t storedRow = fields.TopDown ? y : rows - 1 - y;
        std::uint8_t* row = bytes.data() + pixelOffset + storedRow * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(fields.Width); ++x) {
            const std::uint8_t v = fields.Pixels[y * static_cast<std::size_t>(fields.Width) + x];
            switch (fields.BitsPerPixel) {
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
    BmpFields fields;
    fields.Width = image.Width;
    fields.Height = image.Height;
    fields.BitsPerPixel = image.Palette.size() <= 16 ? 4 : 8;
    fields.Palette = image.Palette;
    fields.ColoursUsed = static_cast<std::uint32_t>(image.Palette.size());
    fields.Pixels = image.Pixels;
    return BuildIndexedBmp(fields);
}

// Describes a BMP of direct colours: 16, 24 or 32 bits per pixel, 40-byte header.
// Pixels are row-major from the top row; the builder stores rows in the file's order, each padded
// to four bytes. Each channel keeps the top bits of its 8-bit value that its mask has room for.
struct RgbBmpFields {
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    std::uint16_t BitsPerPixel = 24;
    std::vector<Color> Pixels;
    bool TopDown = false; // store a negative height, top row first
    // BI_BITFIELDS (compression 3, 16 and 32 bits only): the red, green and blue masks follow
    // the header and the pixel data follows them. Without it, 16-bit pixels are 5-5-5 and 24 and
    // 32-bit pixels are blue, green, red bytes (then an unused 0 byte at 32 bits).
    bool Bitfields = false;
    std::uint32_t RedMask = 0;
    std::uint32_t GreenMask = 0;
    std::uint32_t BlueMask = 0;
    // A colour table of no use to the pixels, stored (and counted in colours-used) between the
    // header (and masks) and the pixel data, which is legal and which some programs write.
    std::vector<Color> ColourTable;
};

// An 8-bit channel value placed in a mask's bits: its top bits, as many as the mask holds.
inline std::uint32_t PlaceInMask(std::uint8_t value, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) {
        ++bits;
    }
    const std::uint32_t top = bits >= 8 ? std::uint32_t{value} << (bits - 8) : value >> (8 - bits);
    return (top << shift) & mask;
}

inline Bytes BuildRgbBmp(const RgbBmpFields& fields) {
    std::uint32_t masks[3] = {fields.RedMask, fields.GreenMask, fields.BlueMask};
    if (!fields.Bitfields) {
        if (fields.BitsPerPixel == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    }
    const std::size_t bytesPerPixel = fields.BitsPerPixel / 8;
    const std::size_t columns = static_cast<std::size_t>(fields.Width);
    const std::size_t rows =
        static_cast<std::size_t>(fields.Height < 0 ? -fields.Height : fields.Height);
    const std::size_t stride = (columns * bytesPerPixel + 3) / 4 * 4;
    const std::size_t tableOffset = 54 + (fields.Bitfields ? 12 : 0);
    const std::size_t pixelOffset = tableOffset + 4 * fields.ColourTable.size();
    Bytes bytes(pixelOffset + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    PutLe32(bytes, 14, 40);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(fields.Width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(fields.TopDown ? -fields.Height : fields.Height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, fields.BitsPerPixel);
    if (fields.Bitfields) {
        PutLe32(bytes, 30, 3);
        PutLe32(bytes, 54, masks[0]);
        PutLe32(bytes, 58, masks[1]);
        PutLe32(bytes, 62, masks[2]);
    }
    PutLe32(bytes, 46, static_cast<std::uint32_t>(fields.ColourTable.size()));
    for (std::size_t k = 0; k < fields.ColourTable.size(); ++k) {
        bytes[tableOffset + 4 * k + 0] = fields.ColourTable[k].B;
        bytes[tableOffset + 4 * k + 1] = fields.ColourTable[k].G;
        bytes[tableOffset + 4 * k + 2] = fields.ColourTable[k].R;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t storedRow = fields.TopDown ? y : rows - 1 - y;
        std::uint8_t* row = bytes.data() + pixelOffset + storedRow * stride;
        for (std::size_t x = 0; x < columns; ++x) {
            const Color& c = fields.Pixels[y * columns + x];
            const std::uint32_t value = PlaceInMask(c.R, masks[0]) | PlaceInMask(c.G, masks[1]) |
                                        PlaceInMask(c.B, masks[2]);
            for (std::size_t k = 0; k < bytesPerPixel; ++k) {
                row[bytesPerPixel * x + k] = static_cast<std::uint8_t>(value >> (8 * k));
            }
        }
    }
    return bytes;
}

// A plain 24-bit BMP of the pixels, given row-major from the top row, stored bottom row first.
inline Bytes BuildRgbBmp(std::int32_t width, std::int32_t height,
                         const std::vector<Color>& pixels) {
    RgbBmpFields fields;
    fields.Width = width;
    fields.Height = height;
    fields.Pixels = pixels;
    return BuildRgbBmp(fields);
}

} // namespace kestrow::test
