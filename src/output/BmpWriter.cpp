// The file layout written here (little-endian, offsets from the start of the file):
//   0  "BM"   2 file size   10 pixel data offset (54 + 4 x palette entries)
//   14 header size (40)   18 width   22 height (positive: bottom row first)   26 planes (1)
//   28 bits per pixel (4 or 8)   30 compression (0)   34 pixel data size   38, 42 resolution (0)
//   46 colours used (the palette entries)   50 important colours (0)
//   54 the palette entries of blue, green, red, 0, then the rows
#include "output/BmpWriter.hpp"

#include "base/Files.hpp"
#include "output/IndexRows.hpp"

#include <stdexcept>

namespace kestrow {
namespace {

// The BMP file header is 14 bytes and the info header 40, so palette entries start at byte 54.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t Bmp4Entries = 16;
constexpr std::size_t MaxBmp8Entries = 256;

// Stores the low 16 bits little-endian; higher bits of value are dropped by the casts.
void PutLe16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Splits the value into two halves, low half first, giving four little-endian bytes.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    PutLe16(bytes, at, value & 0xFFFF);
    PutLe16(bytes, at + 2, value >> 16);
}

// The image with `entries` palette entries (the image's, padded with black) at `bits` per pixel.
Bytes EncodeBmp(const IndexedImage& image, std::uint32_t bits, std::size_t entries,
                const char* name) {
    // Width and height are widened to 64 bits so the size checks and the stride arithmetic below
    // cannot overflow.
    const auto columns = static_cast<std::uint64_t>(image.Width);
    const auto rows = static_cast<std::uint64_t>(image.Height);
    // A zero or negative size is refused before the casts to unsigned below could turn it into a
    // huge value.
    if (image.Width < 1 || image.Height < 1 || columns * rows != image.Pixels.size()) {
        throw std::invalid_argument(std::string(name) + ": " + std::to_string(image.Width) + "x" +
                                    std::to_string(image.Height) + " pixels do not match " +
                                    std::to_string(image.Pixels.size()) + " entries");
    }
    // For 16 entries the pixels start at 14 + 40 + 64 = 118.
    const std::size_t pixelOffset = FileHeaderSize + InfoHeaderSize + 4 * entries;
    // Rows are padded to whole 32-bit words. A width of 5 needs (20 + 31) / 32 * 4 = 4 bytes at 4
    // bits, and (40 + 31) / 32 * 4 = 8 bytes at 8 bits.
    const std::uint64_t stride = (columns * bits + 31) / 32 * 4;
    const std::uint64_t dataSize = stride * rows;
    // The file size field is 32 bits, so the whole file must fit below 4 GiB.
    if (pixelOffset + dataSize > 0xFFFFFFFFu) {
        throw std::invalid_argument(std::string(name) +
                                    ": the picture is too large for a BMP file");
    }
    // The buffer starts zeroed, so the header fields not set below (compression, resolution,
    // important colours) stay 0. Palette slots with no image colour stay black with a zero fourth
    // byte.
    Bytes bytes(pixelOffset + static_cast<std::size_t>(dataSize), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    PutLe32(bytes, 14, InfoHeaderSize);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(image.Width));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(image.Height));
    PutLe16(bytes, 26, 1);
    PutLe16(bytes, 28, bits);
    PutLe32(bytes, 34, static_cast<std::uint32_t>(dataSize));
    PutLe32(bytes, 46, static_cast<std::uint32_t>(entries));
    // Only the image's own colours are copied, up to the entry count; any further entries are left
    // black.
    for (std::size_t k = 0; k < entries && k < image.Palette.size(); ++k) {
        const std::size_t at = FileHeaderSize + InfoHeaderSize + 4 * k;
        bytes[at] = image.Palette[k].B;
        bytes[at + 1] = image.Palette[k].G;
        bytes[at + 2] = image.Palette[k].R;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        // BMP rows run bottom first, so image row y is stored at row rows - 1 - y.
        std::uint8_t* stored = bytes.data() + pixelOffset + (rows - 1 - y) * stride;
        const std::uint8_t* pixels = image.Pixels.data() + y * columns;
        for (std::size_t x = 0; x < columns; ++x) {
            // Every index is checked before packing, since at 4 bits PackIndexRow needs indices
            // under 16 and an index past the palette would name no colour.
            if (pixels[x] >= entries) {
                throw std::invalid_argument(std::string(name) + ": pixel (" + std::to_string(x) +
                                            ", " + std::to_string(y) + ") is entry " +
                                            std::to_string(pixels[x]) + ", past entry " +
                                            std::to_string(entries - 1));
            }
        }
        PackIndexRow(pixels, columns, bits, stored);
    }
    return bytes;
}

} // namespace

Bytes EncodeBmp4(const IndexedImage& image) {
    // The palette is always 16 entries, padded or cut, whatever the image's own palette size.
    return EncodeBmp(image, 4, Bmp4Entries, "EncodeBmp4");
}

Bytes EncodeBmp8(const IndexedImage& image) {
    // The palette size is checked here because it becomes the entry count written to the
    // colours-used field.
    if (image.Palette.empty() || image.Palette.size() > MaxBmp8Entries) {
        throw std::invalid_argument("EncodeBmp8: a palette of " +
                                    std::to_string(image.Palette.size()) +
                                    " entries, not 1 to 256");
    }
    return EncodeBmp(image, 8, image.Palette.size(), "EncodeBmp8");
}

Bytes EncodeIndexedBmp(const IndexedImage& image) {
    // An empty palette also goes to EncodeBmp8, which refuses it with its own message.
    if (image.Palette.empty() || image.Palette.size() > Bmp4Entries) {
        return EncodeBmp8(image);
    }
    // At 4 bits the colours-used field holds the image's own count, which may be under 16, rather
    // than a padded 16.
    return EncodeBmp(image, 4, image.Palette.size(), "EncodeIndexedBmp");
}

void SaveBmp4(const std::string& path, const IndexedImage& image) {
    WriteBinaryFile(path, EncodeBmp4(image));
}

} // namespace kestrow
