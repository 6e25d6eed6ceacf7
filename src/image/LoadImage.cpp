// Image loading. Uncompressed indexed BMP files (1, 4 or 8 bits per pixel) are read here, keeping
// the stored palette entry for entry; every other file is decoded to RGBA and given a palette of
// its distinct colours in order of first appearance.
//
// The parts of a BMP file read here (little-endian, offsets from the start of the file):
//   0  "BM"              10 pixel data offset    14 header size (40, 108 and 124 read alike)
//   18 width (signed)    22 height (signed; negative means the top row is stored first)
//   28 bits per pixel    30 compression (0 = none)  46 colours used (palette entry count)
// The palette follows the header as blue, green, red, reserved quads. Each stored row is padded
// to a multiple of four bytes; pixels are packed most significant bits first.
#include "image/DecoderGuards.hpp"
#include "image/IndexedImage.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stb/stb_image.h>
#include <string>
#include <string_view>
#include <utility>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t BmpFileHeaderSize = 14;
constexpr std::size_t BmpMinimumSize = 54;
constexpr std::uint32_t BmpMinimumInfoHeaderSize = 40;

// Palette indices are one byte, so no image can use more colours than this.
constexpr std::int32_t MaxIndexableColours = 256;

// The most pixels an image may have: 16384 x 16384, as large as real sprite sheets get. Decoding
// one that size already takes about 1.5 GiB; a header that claims more (a hundred bytes of PNG can
// claim 30000 x 30000) is refused before the decoder or the reader allocates for it.
constexpr std::uint64_t MaxImagePixels = std::uint64_t{16384} * 16384;

// The decoder refuses any width or height beyond this by itself.
constexpr std::int64_t DecoderMaxDimension = std::int64_t{1} << 24;

// Reads are done in pieces of this size, so a size reported for something that is not a regular
// file (a directory, say) is never allocated before bytes actually arrive.
constexpr std::size_t ReadChunkSize = std::size_t{1} << 20;

bool HasPcxExtension(const std::string& path) {
    constexpr std::string_view Extension = ".pcx";
    if (path.size() < Extension.size()) {
        return false;
    }
    const std::size_t start = path.size() - Extension.size();
    for (std::size_t i = 0; i < Extension.size(); ++i) {
        char c = path[start + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != Extension[i]) {
            return false;
        }
    }
    return true;
}

Bytes ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) {
        throw ImageLoadError("Couldn't open file: " + path);
    }
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) {
        throw ImageLoadError("Couldn't read file: " + path);
    }

    Bytes bytes;
    const auto total = static_cast<std::uint64_t>(size);
    while (bytes.size() < total) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(ReadChunkSize, total - bytes.size()));
        const std::size_t done = bytes.size();
        bytes.resize(done + chunk);
        file.read(reinterpret_cast<char*>(bytes.data() + done),
                  static_cast<std::streamsize>(chunk));
        if (static_cast<std::size_t>(file.gcount()) != chunk) {
            throw ImageLoadError("Couldn't read file: " + path);
        }
        if (done == 0) {
            // Bytes did arrive, so the size is a real one: read the rest in place instead of
            // growing (and copying) the buffer piece by piece.
            bytes.reserve(static_cast<std::size_t>(total));
        }
    }
    // Something that reports a size of 0 but refuses to be read (a directory on some file
    // systems) only shows its failure on an attempt to read past the reported end.
    file.peek();
    if (file.bad()) {
        throw ImageLoadError("Couldn't read file: " + path);
    }
    return bytes;
}

void CheckImageSize(std::uint64_t width, std::uint64_t height) {
    if (width * height > MaxImagePixels) {
        throw ImageLoadError("Image is " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels, more than the " + std::to_string(MaxImagePixels) +
                             " (16384x16384) that can be loaded.");
    }
}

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

// Reads an uncompressed 1, 4 or 8-bit BMP of at least BmpMinimumSize bytes. Returns nothing for
// the depths it leaves to the decoder.
std::optional<IndexedImage> ReadIndexedBmp(const Bytes& bytes) {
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

// The red, green and blue bytes of an RGBA pixel read as one word; the alpha byte is no part of
// a colour.
constexpr std::uint32_t RgbBytes =
    std::endian::native == std::endian::little ? 0x00FFFFFF : 0xFFFFFF00;
// Has alpha bits, so it is never a colour key.
constexpr std::uint32_t NoColour = ~RgbBytes;

struct ColourSlot {
    std::uint32_t Key = NoColour;
    std::uint8_t Index = 0;
};

IndexedImage LoadDecodedImage(const std::string& path, std::int32_t maxColours) {
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // The header alone gives the size, as the decoder reads it: a BMP's height is negative when
    // its rows are stored top row first. Sizes the decoder refuses by itself (none, or more than
    // it takes in one direction) are left to it, and so is a file it cannot read at all.
    if (stbi_info(path.c_str(), &width, &height, &channelsInFile) != 0) {
        const std::int64_t columns = width;
        const std::int64_t rows = std::abs(std::int64_t{height});
        if (columns >= 1 && rows >= 1 && columns <= DecoderMaxDimension &&
            rows <= DecoderMaxDimension) {
            CheckImageSize(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows));
        }
    }
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.c_str(), &width, &height, &channelsInFile, 4), &stbi_image_free);
    if (!pixels) {
        // A few of the decoder's refusals set no reason.
        const char* reason = stbi_failure_reason();
        throw ImageLoadError(std::string("Couldn't decode image: ") +
                             (reason != nullptr ? reason : "corrupt file"));
    }

    // More colours than one-byte indices can address are never allowed, whatever was asked.
    const std::int32_t limit = std::min(maxColours, MaxIndexableColours);

    CheckImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    // The decoder delivers a BMP of height 0 as an image without pixels; nothing can use one.
    if (width < 1 || height < 1) {
        throw ImageLoadError("Couldn't decode image: empty image (" + std::to_string(width) + "x" +
                             std::to_string(height) + " pixels)");
    }

    IndexedImage image;
    image.Width = width;
    image.Height = height;
    const std::size_t pixelCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.Pixels.assign(pixelCount, 0);

    // The colour index: open addressing over twice as many slots as colours may be stored, so
    // it never fills up or grows, and nearly every pixel finds its colour in its first slot.
    // A colour is keyed by its red, green and blue bytes as they lie in memory, read as one
    // word with the alpha byte masked off: the same three bytes as the key R * 65536 + G * 256
    // + B, without assembling it.
    const std::size_t slotCount = std::bit_ceil(2 * static_cast<std::size_t>(std::max(limit, 1)));
    const int slotShift = 32 - std::countr_zero(slotCount);
    std::vector<ColourSlot> indexOfColour(slotCount);
    ColourSlot* slots = indexOfColour.data();

    const stbi_uc* rgba = pixels.get();
    std::uint8_t* out = image.Pixels.data();
    for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, rgba, 4);
        const std::uint32_t key = word & RgbBytes;
        std::size_t slot = (key * 0x9E3779B1u) >> slotShift;
        if (slots[slot].Key == key) {
            out[i] = slots[slot].Index;
            continue;
        }
        while (slots[slot].Key != key && slots[slot].Key != NoColour) {
            slot = (slot + 1) & (slotCount - 1);
        }
        if (slots[slot].Key == NoColour) {
            if (static_cast<std::int64_t>(image.Palette.size()) >= limit) {
                throw ImageLoadError(
                    "Image uses more than " + std::to_string(limit) +
                    " colours -- reduce it to an indexed palette first (this is also why "
                    "indexed BMP is the recommended input format).");
            }
            slots[slot] = ColourSlot{key, static_cast<std::uint8_t>(image.Palette.size())};
            image.Palette.push_back(Color{rgba[0], rgba[1], rgba[2]});
        }
        out[i] = slots[slot].Index;
    }
    return image;
}

} // namespace

IndexedImage LoadImage(const std::string& path, std::int32_t maxColours) {
    if (HasPcxExtension(path)) {
        throw ImageLoadError("PCX is not supported by this build -- re-save as BMP, PNG or GIF.");
    }
    {
        const Bytes bytes = ReadWholeFile(path);
        if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
            if (bytes.size() >= BmpMinimumSize) {
                if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
                    return std::move(*image);
                }
            }
            CheckDecodedBmpLength(bytes);
        }
        CheckJpegHuffmanTables(bytes);
        CheckPngChunkLengths(bytes);
    }
    // The decoder opens the file again by name; the bytes above are already released.
    return LoadDecodedImage(path, maxColours);
}

} // namespace kestrow
