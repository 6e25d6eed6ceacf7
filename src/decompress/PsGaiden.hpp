#pragma once

// PSGaiden tile file: tiles of 32 planar bytes (rows 0 to 7, each row its bitplanes 0 to 3,
// leftmost pixel in bit 7), each tile coded bitplane by bitplane.
//
// - Bytes 0 and 1: the number of tiles, low byte first.
// - Then one record per tile: a method byte, then the data of bitplanes 0 to 3 in that order.
//   The method byte holds a 2-bit code per bitplane, bitplane 0 in bits 7-6 down to bitplane 3
//   in bits 1-0:
//     00  every row 0x00; no data.
//     01  every row 0xFF; no data.
//     11  the eight row bytes, row 0 first.
//     10  a compressed block, told apart by its first byte f:
//           0x00-0x02  a copy of bitplane f of the same tile.
//           0x10-0x12  the inverted copy of bitplane f - 0x10.
//           0x20-0x22  a copy of bitplane f - 0x20 with some rows replaced: a mask byte follows,
//                      then the rows whose mask bit is clear; the others are the copy's.
//           0x40-0x42  the same from the inverted bitplane f - 0x40.
//           any other  f is a mask: the next byte is the common byte of the rows whose mask bit
//                      is set, then come the rows whose mask bit is clear.
//   In a mask bit 7 stands for row 0 and bit 0 for row 7; the rows that follow come row 0
//   first. A copy names an earlier bitplane of the same tile: nothing carries over from one
//   tile to the next.
//
// Example: 01 00 A0 7F 00 80 00 is one tile whose row 0 is 80 80 00 00 and whose other rows
// are zero. Method A0 (10 10 00 00): bitplane 0 is mask 7F with common byte 00 for rows 1-7 and
// row 0 given as 80; bitplane 1 is block 00, a copy of bitplane 0; bitplanes 2 and 3 are 0x00.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes a PSGaiden tile file to flat planar tile bytes (32 per tile). Throws DecompressError,
// naming the byte with its tile and bitplane, for a file cut off before its last tile, a copy of
// the current or a later bitplane, or bytes after the last tile.
std::vector<std::uint8_t> DecompressPsGaiden(const std::vector<std::uint8_t>& stream);

} // namespace kestrow
