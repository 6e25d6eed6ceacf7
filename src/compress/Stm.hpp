#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// STM stream (described in decompress/Stm.hpp) of a flat tilemap stream (little-endian words) for
// a map `width` cells wide, chosen by a greedy pass.
// Throws std::runtime_error when the width does not fit the one-byte header.
std::vector<std::uint8_t> CompressStm(const std::vector<std::uint8_t>& stream, std::int32_t width);

} // namespace kestrow
