#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Encodes one 4-byte group: returns the flags byte, writes the literal bytes to `literals`
// (room for 4) and their number to `literalCount`. Bytes of `literals` past that number may be
// overwritten too and hold nothing meaningful.
std::uint8_t EncodeStc0Group(const std::uint8_t* group, std::uint8_t* literals, int& literalCount);

// STC0 stream (described in decompress/Stc0.hpp) of flat planar tile bytes: one group record per
// pixel row, then the end marker.
std::vector<std::uint8_t> CompressStc0(const std::vector<std::uint8_t>& input);

} // namespace kestrow
