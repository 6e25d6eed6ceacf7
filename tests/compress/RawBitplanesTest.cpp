/*
 * Checks that the 1bpp and 2bpp encoders keep only bitplane 0, or bitplanes 0 and 1, of each
 * planar row, tile after tile.
 */
#include "compress/RawBitplanes.hpp"

#include "support/TileSamples.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::PlanarOf;
using test::Repeat;

Tile Filled(std::uint8_t colour) {
    Tile tile;
    tile.Pixels.fill(colour);
    return tile;
}

// Index is row-major, 0 to 63: 7 is the top right pixel and 63 the bottom right.
Tile WithPixels(std::initializer_list<std::pair<int, std::uint8_t>> pixels) {
    Tile tile;
    for (const auto& [index, colour] : pixels) {
        tile.Pixels[static_cast<std::size_t>(index)] = colour;
    }
    return tile;
}

TEST(CompressRawBitplanes, KeepsBitplaneZeroOrBitplanesZeroAndOneOfEveryRow) {
    const struct {
        const char* Name;
        Bytes Input;
        Bytes Expected1Bpp;
        Bytes Expected2Bpp;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"colour 3", PlanarOf({Filled(3)}), Bytes(8, 0xFF), Bytes(16, 0xFF)},
        {"colour 2", PlanarOf({Filled(2)}), Bytes(8, 0x00), Repeat({0x00, 0xFF}, 8)},
        {"colour 5", PlanarOf({Filled(5)}), Bytes(8, 0xFF), Repeat({0xFF, 0x00}, 8)},
        {"colour 3 top left", PlanarOf({WithPixels({{0, 3}})}), Concat({{0x80}, Bytes(7, 0x00)}),
         Concat({{0x80, 0x80}, Bytes(14, 0x00)})},
        {"colour 1 top right, colour 2 bottom right", PlanarOf({WithPixels({{7, 1}, {63, 2}})}),
         Concat({{0x01}, Bytes(7, 0x00)}), Concat({{0x01, 0x00}, Bytes(12, 0x00), {0x00, 0x01}})},
        {"tiles in order", PlanarOf({Filled(3), Filled(2)}),
         Concat({Bytes(8, 0xFF), Bytes(8, 0x00)}),
         Concat({Bytes(16, 0xFF), Repeat({0x00, 0xFF}, 8)})},
        {"partial group left out", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, {0x11}, {0x11, 0x22}},
    };
    // Each row is read as a group of four plane bytes. 1bpp keeps the first byte and 2bpp the
    // first two. So colour 5 (binary 101) keeps plane 0 set and drops bit 2, colour 2 gives 00 FF
    // per row in 2bpp, and the six-byte input keeps only its first group's leading bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(CompressRaw1Bpp(c.Input), c.Expected1Bpp) << c.Name;
        EXPECT_EQ(CompressRaw2Bpp(c.Input), c.Expected2Bpp) << c.Name;
    }
}

} // namespace
} // namespace kestrow
