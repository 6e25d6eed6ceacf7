#pragma once

// Whole pictures for the image benchmarks: a game-like 16-colour picture, and its bytes as a
// 4-bit indexed BMP, a 4-bit palette PNG and a truecolour RGBA buffer.

#include "image/IndexedImage.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// The PNG encoder compiled into kestrow_core exports its zlib compressor (it returns a buffer
// from malloc). Borrowing it gives the palette PNGs a deflate stream as image tools write one,
// without a second compression library.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength,
                                             int quality);

namespace kestrow::bench {

using Bytes = std::vector<std::uint8_t>;

// One tile of a drawn picture: three of the sixteen colours, in runs along the rows.
inline Tile MakeDrawnTile(std::mt19937& random) {
    const std::uint8_t colours[3] = {static_cast<std::uint8_t>(random() % 16),
                                     static_cast<std::uint8_t>(random() % 16),
                                     static_cast<std::uint8_t>(random() % 16)};
    Tile tile;
    std::uint8_t current = colours[0];
    for (auto& pixel : tile.Pixels) {
        if (random() % 4 == 0) {
            current = colours[random() % 3];
        }
        pixel = current;
    }
    return tile;
}

// The tile as drawn with flips: bit 0 mirrors left-right, bit 1 top-bottom.
inline Tile FlipTile(const Tile& tile, unsigned flips) {
    Tile flipped;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int fromX = (flips & 1) != 0 ? 7 - x : x;
            const int fromY = (flips & 2) != 0 ? 7 - y : y;
            flipped.Pixels[8 * y + x] = tile.Pixels[8 * fromY + fromX];
        }
    }
    return flipped;
}

// A 16-colour picture laid out like a map or a sprite sheet: uniquePercent cells in a hundred
// hold content of their own, the others repeat one of 256 motifs, as they are or mirrored any of
// three ways.
inline IndexedImage MakeBenchPicture(std::int32_t width, std::int32_t height,
                                     std::uint32_t uniquePercent = 25, std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    IndexedImage image;
    image.Width = width;
    image.Height = height;
    for (int i = 0; i < 16; ++i) {
        // Console-like levels; red and green alone already tell the sixteen apart.
        image.Palette.push_back(Color{static_cast<std::uint8_t>((i & 3) * 85),
                                      static_cast<std::uint8_t>((i >> 2) * 85),
                                      static_cast<std::uint8_t>(((i * 5) & 3) * 85)});
    }
    std::vector<Tile> motifs;
    for (int i = 0; i < 256; ++i) {
        motifs.push_back(MakeDrawnTile(random));
    }

    const auto columns = static_cast<std::size_t>(width);
    image.Pixels.assign(columns * static_cast<std::size_t>(height), 0);
    for (std::int32_t top = 0; top < height; top += 8) {
        for (std::int32_t left = 0; left < width; left += 8) {
            const Tile tile = random() % 100 < uniquePercent
                                  ? MakeDrawnTile(random)
                                  : FlipTile(motifs[random() % motifs.size()], random() % 4);
            for (std::int32_t y = 0; y < 8 && top + y < height; ++y) {
                for (std::int32_t x = 0; x < 8 && left + x < width; ++x) {
                    image.Pixels[static_cast<std::size_t>(top + y) * columns +
                                 static_cast<std::size_t>(left + x)] = tile.Pixels[8 * y + x];
                }
            }
        }
    }
    return image;
}

inline void AppendLe(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void AppendBe32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Two pixels per byte, the left one in the high nibble; the last byte of an odd row is padded.
inline Bytes PackRowNibbles(const IndexedImage& image, std::int32_t row) {
    Bytes packed((static_cast<std::size_t>(image.Width) + 1) / 2, 0);
    const std::uint8_t* pixels =
        image.Pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width);
    for (std::int32_t x = 0; x < image.Width; ++x) {
        packed[static_cast<std::size_t>(x / 2)] |=
            static_cast<std::uint8_t>((pixels[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
    }
    return packed;
}

// An uncompressed 4-bit BMP with a 40-byte header, rows stored bottom row first.
inline Bytes EncodeBmp4(const IndexedImage& image) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.Width) * 4 + 31) / 32 * 4;
    const std::uint32_t pixelOffset = 14 + 40 + 4 * 16;
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(image.Height);
    Bytes bytes;
    bytes.reserve(pixelOffset + pixelBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    AppendLe(bytes, pixelOffset + pixelBytes, 4);
    AppendLe(bytes, 0, 4);
    AppendLe(bytes, pixelOffset, 4);
    AppendLe(bytes, 40, 4);
    AppendLe(bytes, static_cast<std::uint32_t>(image.Width), 4);
    AppendLe(bytes, static_cast<std::uint32_t>(image.Height), 4);
    AppendLe(bytes, 1, 2); // planes
    AppendLe(bytes, 4, 2); // bits per pixel
    AppendLe(bytes, 0, 4); // no compression
    AppendLe(bytes, pixelBytes, 4);
    AppendLe(bytes, 2835, 4); // 72 dpi, both ways
    AppendLe(bytes, 2835, 4);
    AppendLe(bytes, 16, 4); // colours used
    AppendLe(bytes, 0, 4);
    for (std::size_t i = 0; i < 16; ++i) {
        const Color colour = i < image.Palette.size() ? image.Palette[i] : Color{};
        bytes.insert(bytes.end(), {colour.B, colour.G, colour.R, 0});
    }
    for (std::int32_t row = image.Height - 1; row >= 0; --row) {
        Bytes packed = PackRowNibbles(image, row);
        packed.resize(stride, 0);
        bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
    return bytes;
}

inline std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

inline void AppendPngChunk(Bytes& png, const char* type, const Bytes& data) {
    AppendBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    AppendBe32(png, Crc32(png.data() + typeAt, png.size() - typeAt));
}

// A palette PNG at 4 bits per pixel, rows unfiltered, as image editors save 16-colour pictures.
inline Bytes EncodePng4(const IndexedImage& image) {
    Bytes header;
    AppendBe32(header, static_cast<std::uint32_t>(image.Width));
    AppendBe32(header, static_cast<std::uint32_t>(image.Height));
    header.insert(header.end(),
                  {4, 3, 0, 0, 0}); // depth 4, palette, deflate, no filter, no interlace

    Bytes palette;
    for (const Color& colour : image.Palette) {
        palette.insert(palette.end(), {colour.R, colour.G, colour.B});
    }

    Bytes raw;
    for (std::int32_t row = 0; row < image.Height; ++row) {
        raw.push_back(0); // filter: none
        const Bytes packed = PackRowNibbles(image, row);
        raw.insert(raw.end(), packed.begin(), packed.end());
    }
    int compressedSize = 0;
    unsigned char* compressed =
        stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &compressedSize, 8);
    if (compressed == nullptr) {
        throw std::runtime_error("deflate failed");
    }
    const Bytes idat(compressed, compressed + compressedSize);
    std::free(compressed);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendPngChunk(png, "IHDR", header);
    AppendPngChunk(png, "PLTE", palette);
    AppendPngChunk(png, "IDAT", idat);
    AppendPngChunk(png, "IEND", {});
    return png;
}

} // namespace kestrow::bench
