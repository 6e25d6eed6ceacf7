#pragma once

#include "decompress/DecompressError.hpp"

#include <cstdint>
#include <vector>

namespace kestrow {

// Expand 1bpp (8 bytes per tile) or 2bpp (16 bytes per tile) data back to flat planar tile
// bytes, the missing bitplanes read as 0; throw DecompressError when the size is not whole tiles.
std::vector<std::uint8_t> DecompressRaw1Bpp(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> DecompressRaw2Bpp(const std::vector<std::uint8_t>& data);

} // namespace kestrow
