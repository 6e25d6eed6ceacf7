#pragma once

// Whole pictures for the image benchmarks: a game-like 16-colour picture, and its bytes as a
// 4-bit indexed BMP, a 4-bit palette PNG and a truecolour RGBA buffer.

#include "image/IndexedImage.hpp"
#include "output/PngWriter.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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

// A palette PNG at 4 bits per pixel, rows unfiltered, as image editors save 16-colour pictures:
// the programs' own PNG writer makes it so for a palette of up to 16 entries.
inline Bytes EncodePng4(const IndexedImage& image) {
    return EncodePngIndexed(image, {});
}

} // namespace kestrow::bench
