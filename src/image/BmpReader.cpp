// kestrow's own reader of uncompressed indexed BMP files (1, 4 or 8 bits per pixel), which keeps
// the stored palette entry for entry.
//
// The parts of a BMP file read here (little-endian, offsets from the start of the file):
//   0  "BM"              10 pixel data offset    14 header size (40, 108 and 124 read alike)
//   18 width (signed)    22 height (signed; negative means the top row is stored first)
//   28 bits per pixel    30 compression (0 = none)  46 colours used (palette entry count)
// The palette follows the header as blue, green, red, reserved quads. Each stored row is padded
// to a multiple of four bytes; pixels are packed most significant bits first.
#include "image/BmpReader.hpp"

#include "base/Memory.hpp"
#include "image/ImageLimits.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kestrow {
namespace {

constexpr std::size_t BmpFileHeaderSize = 14;
constexpr std::uint32_t BmpMinimumInfoHeaderSize = 40;

std::uint16_t ReadLe16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t ReadLe32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadLe16(bytes, at)) |
           (static_cast<std::uint32_t>(ReadLe16(bytes, at + 2)) << 16);
}

// One stored row of `columns` pixels at Bits bits per pixel: each whole byte becomes the
// 8 / Bits indices that `unpacked` lists for its value; of a last, partly used byte only the
// pixels in the row are taken. Row padding is never read.
template <std::size_t Bits>
void UnpackRow(const std::uint8_t* stored, std::uint8_t* out, std::size_t columns,
               const std::uint8_t* unpacked) {
    constexpr std::size_t perByte = 8 / Bits;
    const std::size_t wholeBytes = columns / perByte;
    for (std::size_t b = 0; b < wholeBytes; ++b) {
        std::memcpy(out + b * perByte, unpacked + stored[b] * perByte, perByte);
    }
    for (std::size_t k = 0; k < columns % perByte; ++k) {
        out[wholeBytes * perByte + k] = unpacked[stored[wholeBytes] * perByte + k];
    }
}

} // namespace

std::optional<IndexedImage> ReadIndexedBmp(const Bytes& bytes) {
    // Files too short for the headers, or not BMP at all, are left to the decoder.
    if (bytes.size() < BmpMinimumSize || bytes[0] != 'B' || bytes[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = ReadLe32(bytes, 10);
    const std::uint32_t headerSize = ReadLe32(bytes, 14);
    const auto width = static_cast<std::int32_t>(ReadLe32(bytes, 18));
    const auto height = static_cast<std::int32_t>(ReadLe32(bytes, 22));
    const std::uint16_t bitsPerPixel = ReadLe16(bytes, 28);
    const std::uint32_t compression = ReadLe32(bytes, 30);
    const std::uint32_t coloursUsed = ReadLe32(bytes, 46);

    if (headerSize < BmpMinimumInfoHeaderSize) {
        throw ImageLoadError("Unsupported BMP variant (header size " + std::to_string(headerSize) +
                             " bytes) -- re-save as a standard Windows BMP.");
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        return std::nullopt;
    }
    if (compression != 0) {
        throw ImageLoadError("Compressed/RLE BMPs aren't supported -- re-save uncompressed.");
    }
    if (width < 1 || height == 0) {
        throw ImageLoadError("BMP reports a non-positive width/height.");
    }

    const std::uint32_t maxEntries = std::uint32_t{1} << bitsPerPixel;
    const std::uint32_t entryCount =
        (coloursUsed >= 1 && coloursUsed <= maxEntries) ? coloursUsed : maxEntries;

    // Every extent below is computed in 64 bits from 32-bit fields, so none can wrap, and each is
    // checked against the file before a byte of it is read.
    const std::uint64_t fileSize = bytes.size();
    const std::uint64_t paletteOffset = BmpFileHeaderSize + std::uint64_t{headerSize};
    if (paletteOffset + 4 * std::uint64_t{entryCount} > fileSize) {
        throw ImageLoadError("BMP palette is truncated.");
    }
    const std::uint64_t stride = (std::uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t rowCount = height < 0 ? -std::int64_t{height} : std::int64_t{height};
    if (pixelOffset + stride * rowCount > fileSize) {
        throw ImageLoadError("BMP pixel data is truncated.");
    }
    // A height of -2^31 has no positive 32-bit counterpart. No file that holds its rows can be
    // read into memory, but the image height must not wrap even then.
    if (rowCount > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        throw ImageLoadError("BMP reports a height of " + std::to_string(rowCount) +
                             " rows, more than can be loaded.");
    }
    CheckImageSize(std::uint64_t(width), rowCount);

    IndexedImage image;
    image.Width = width;
    image.Height = static_cast<std::int32_t>(rowCount);
    image.Palette.reserve(entryCount);
    for (std::uint32_t k = 0; k < entryCount; ++k) {
        const std::size_t at = static_cast<std::size_t>(paletteOffset) + 4 * std::size_t{k};
        image.Palette.push_back(Color{bytes[at + 2], bytes[at + 1], bytes[at]});
    }

    // Each possible stored byte unpacked once to the indices of the pixels it holds, leftmost
    // first; a value beyond the palette shows its last entry.
    const std::size_t perByte = 8 / bitsPerPixel;
    std::vector<std::uint8_t> unpacked(256 * perByte);
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        for (std::size_t k = 0; k < perByte; ++k) {
            const std::uint32_t value = (byte >> (8 - bitsPerPixel * (k + 1))) & (maxEntries - 1);
            unpacked[byte * perByte + k] =
                static_cast<std::uint8_t>(std::min(value, entryCount - 1));
        }
    }

    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(rowCount);
    ReserveLarge(image.Pixels, columns * rows);
    image.Pixels.resize(columns * rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint8_t* stored = bytes.data() + pixelOffset + i * stride;
        const std::size_t imageRow = height > 0 ? rows - 1 - i : i;
        std::uint8_t* out = image.Pixels.data() + imageRow * columns;
        switch (bitsPerPixel) {
        case 8:
            UnpackRow<8>(stored, out, columns, unpacked.data());
            break;
        case 4:
            UnpackRow<4>(stored, out, columns, unpacked.data());
            break;
        default:
            UnpackRow<1>(stored, out, columns, unpacked.data());
            break;
        }
    }
    return image;
}

} // namespace kestrow
