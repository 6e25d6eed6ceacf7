// The file layout written here (little-endian, offsets from the start of the file):
//   0  "BM"   2 file size   10 pixel data offset (118)
//   14 header size (40)   18 width   22 height (positive: bottom row first)   26 planes (1)
//   28 bits per pixel (4)   30 compression (0)   34 pixel data size   38, 42 resolution (0)
//   46 colours used (16)   50 important colours (0)
//   54 16 palette entries of blue, green, red, 0   118 the rows
#include "output/BmpWriter.hpp"

#include "base/Files.hpp"

#include <stdexcept>

namespace kestrow {
namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t PaletteEntries = 16;
constexpr std::size_t PixelOffset = FileHeaderSize + InfoHeaderSize + 4 * PaletteEntries;

void PutLe16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    PutLe16(bytes, at, value & 0xFFFF);
    PutLe16(bytes, at + 2, value >> 16);
}

} // namespace

Bytes EncodeBmp4(const IndexedImage& image) {
    const auto columns = static_cast<std::uint64_t>(image.Width);
    const auto rows = static_cast<std::uint64_t>(image.Height);
    if (image.Width < 1 || image.Height < 1 || columns * rows != image.Pixels.size()) {
        throw std::invalid_argument("EncodeBmp4: " + std::to_string(image.Width) + "x" +
                                    std::to_string(image.Height) + " pixels do not match " +
                                    std::to_string(image.Pixels.size()) + " entries");
    }
    const std::uint64_t stride = (columns * 4 + 31) / 32 * 4;
    const std::uint64_t dataSize = stride * rows;
    if (PixelOffset + dataSize > 0xFFFFFFFFu) {
        throw std::invalid_argument("EncodeBmp4: the picture is too large for a BMP file");
    }
    Bytes bytes(PixelOffset + static_cast<std::size_t>(dataSize), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, PixelOffset);
    PutLe32(bytes, 14, InfoHeaderSize);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(image.Width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(image.Height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, 4);
    PutLe32(bytes, 34, static_cast<std::uint32_t>(dataSize));
    PutLe32(bytes, 46, PaletteEntries);
    for (std::size_t k = 0; k < PaletteEntries && k < image.Palette.size(); ++k) {
        const std::size_t at = FileHeaderSize + InfoHeaderSize + 4 * k;
        bytes[at] = image.Palette[k].B;
        bytes[at + 1] = image.Palette[k].G;
        bytes[at + 2] = image.Palette[k].R;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* stored = bytes.data() + PixelOffset + (rows - 1 - y) * stride;
        const std::uint8_t* pixels = image.Pixels.data() + y * columns;
        for (std::size_t x = 0; x < columns; ++x) {
            if (pixels[x] >= PaletteEntries) {
                throw std::invalid_argument("EncodeBmp4: pixel (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ") is entry " +
                                            std::to_string(pixels[x]) + ", past entry 15");
            }
            stored[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? pixels[x] << 4 : pixels[x]);
        }
    }
    return bytes;
}

void SaveBmp4(const std::string& path, const IndexedImage& image) {
    WriteBinaryFile(path, EncodeBmp4(image));
}

} // namespace kestrow
