#include "tiles/Planar.hpp"

#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kestrow {

namespace {

std::uint64_t LittleEndianWord(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        return __builtin_bswap64(word);
    }
    return word;
}

// Transposes the 8x8 bit matrix whose row r is byte r (bit c of byte r goes to bit r of byte c),
// swapping ever larger blocks across the diagonal in three steps.
std::uint64_t TransposeBits(std::uint64_t x) {
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

} // namespace

std::array<std::uint8_t, 32> PackTilePlanar(const Tile& tile) {
    constexpr std::uint64_t LowNibbles = 0x0F0F0F0F0F0F0F0Full;
    std::array<std::uint8_t, 32> planar{};
    for (int row = 0; row < 8; row += 2) {
        // Two rows' eight indices as one word: pixel x in byte x, its upper row's bits 0-3 in
        // bits 0-3 and its lower row's in bits 4-7. With the pixels reversed (pixel 0 in the top
        // byte), transposing makes byte b the bit b of every pixel, pixel 0 in bit 7: the upper
        // row's four planes, then the lower row's, which is the stored order.
        std::uint64_t upper = 0;
        std::uint64_t lower = 0;
        std::memcpy(&upper, tile.Pixels.data() + 8 * row, 8);
        std::memcpy(&lower, tile.Pixels.data() + 8 * row + 8, 8);
        const std::uint64_t pixels =
            (LittleEndianWord(upper) & LowNibbles) | ((LittleEndianWord(lower) & LowNibbles) << 4);
        const std::uint64_t planes = LittleEndianWord(TransposeBits(__builtin_bswap64(pixels)));
        std::memcpy(planar.data() + 4 * row, &planes, 8);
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
