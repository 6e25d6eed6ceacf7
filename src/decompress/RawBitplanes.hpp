#pragma once

// 1bpp and 2bpp raw tile data: no header, no end marker, nothing compressed. Each byte is one
// bitplane of one pixel row, leftmost pixel in bit 7.
//
// - 1bpp: 8 bytes per tile, the bitplane 0 byte of rows 0 to 7.
// - 2bpp: 16 bytes per tile, for each of rows 0 to 7 its bitplane 0 byte, then its bitplane 1
//   byte.
//
// Expanding gives the planar tile bytes, 4 per row (bitplanes 0 to 3), with the bitplanes that
// were left out read as 0.

#include "decompress/DecompressError.hpp"

#include <cstdint>
#include <vector>

namespace kestrow {

// Expand 1bpp or 2bpp data back to flat planar tile bytes; throw DecompressError when the size
// is not a whole number of tiles.
std::vector<std::uint8_t> DecompressRaw1Bpp(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> DecompressRaw2Bpp(const std::vector<std::uint8_t>& data);

} // namespace kestrow
