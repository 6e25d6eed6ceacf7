#include "tiles/Planar.hpp"

#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kestrow {

std::array<std::uint8_t, 32> PackTilePlanar(const Tile& tile) {
    std::array<std::uint8_t, 32> planar{};
    for (int row = 0; row < 8; ++row) {
        // The row's eight indices as one word, pixel x in byte x (bits 8x to 8x+7).
        std::uint64_t pixels = 0;
        std::memcpy(&pixels, tile.Pixels.data() + 8 * row, 8);
        if constexpr (std::endian::native == std::endian::big) {
            pixels = __builtin_bswap64(pixels);
        }
        for (int plane = 0; plane < 4; ++plane) {
            // Bit `plane` of every pixel, one per byte; the multiplication moves bit 8x to bit
            // 63 - x with no two partial products meeting, so the top byte holds the plane with
            // pixel 0 in bit 7.
            const std::uint64_t bits = (pixels >> plane) & 0x0101010101010101ull;
            planar[4 * row + plane] =
                static_cast<std::uint8_t>((bits * 0x8040201008040201ull) >> 56);
        }
    }
    return planar;
}

std::vector<Tile> UnpackTilesPlanar(const Bytes& planar) {
    if (planar.size() % 32 != 0) {
        throw std::runtime_error("Tile data of " + std::to_string(planar.size()) +
                                 " bytes is not a whole number of 32-byte tiles.");
    }
    std::vector<Tile> tiles(planar.size() / 32);
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const std::uint8_t* record = planar.data() + 32 * t;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                std::uint8_t index = 0;
                for (int plane = 0; plane < 4; ++plane) {
                    const int bit = (record[4 * y + plane] >> (7 - x)) & 1;
                    index = static_cast<std::uint8_t>(index | (bit << plane));
                }
                tiles[t].Pixels[static_cast<std::size_t>(8 * y + x)] = index;
            }
        }
    }
    return tiles;
}

std::string FormatTilesAsSmsHex(const std::vector<Tile>& tiles) {
    std::string text;
    char buffer[48];
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "; Tile index $%03zX\n.db", i);
        text += buffer;
        for (std::uint8_t byte : PackTilePlanar(tiles[i])) {
            std::snprintf(buffer, sizeof buffer, " $%02X", byte);
            text += buffer;
        }
        text += '\n';
    }
    return text;
}

} // namespace kestrow
