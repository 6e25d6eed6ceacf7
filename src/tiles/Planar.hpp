#pragma once

#include "base/Bytes.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// The 32 bytes the video hardware stores for one tile: for each row, bitplanes 0 to 3, the
// leftmost pixel in bit 7. Only the low four bits of each index are kept.
std::array<std::uint8_t, 32> PackTilePlanar(const Tile& tile);
// Tiles from flat planar records, 32 bytes each, in order; throws std::runtime_error when the size
// is not whole tiles.
std::vector<Tile> UnpackTilesPlanar(const Bytes& planar);

// Assembler data text: a comment line and one ".db" line of 32 bytes per tile.
std::string FormatTilesAsSmsHex(const std::vector<Tile>& tiles);

} // namespace kestrow
