#pragma once

#include "base/Bytes.hpp"

namespace kestrow {

// PSGaiden tile file (described in decompress/PsGaiden.hpp) of flat planar tiles, 32 bytes each.
// Throws std::runtime_error for 65536 tiles or more, and std::invalid_argument when the input is
// not whole tiles.
Bytes CompressPsGaidenTiles(const Bytes& planarTiles);

} // namespace kestrow
