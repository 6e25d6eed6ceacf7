/*
 * Packs 8x8 tiles of colour indices into 32-byte planar packets and prints each as an assembler
 * .db line headed by its tile index in hex.
 */
#include "output/Planar.hpp"

#include <cstdio>

namespace kestrow {

std::array<std::uint8_t, 32> PackTilePlanar(const Tile& tile) {
    std::array<std::uint8_t, 32> planar{};
    for (int row = 0; row < 8; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            unsigned bits = 0;
            for (int x = 0; x < 8; ++x) {
                // The leftmost pixel goes to bit 7: a pixel value of 5 at x = 0 sets bit 7 of
                // planes 0 and 2.
                bits |= ((tile.Pixels[8 * row + x] >> plane) & 1u) << (7 - x);
            }
            planar[4 * row + plane] = static_cast<std::uint8_t>(bits);
        }
    }
    return planar;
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
