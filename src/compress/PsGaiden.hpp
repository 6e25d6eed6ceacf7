#pragma once

#include "tiles/TileSet.hpp"

#include <cstdint>
#include <vector>

namespace kestrow {

// PSGaiden tile file: a 16-bit tile count, then one record per tile. Throws std::runtime_error
// for 65536 tiles or more.
std::vector<std::uint8_t> CompressPsGaidenTiles(const std::vector<Tile>& tiles);

} // namespace kestrow
