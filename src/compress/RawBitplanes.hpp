#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Flat planar tile bytes reduced to bitplane 0 (1bpp) or bitplanes 0 and 1 (2bpp) of every row,
// as decompress/RawBitplanes.hpp describes the data.
std::vector<std::uint8_t> CompressRaw1Bpp(const std::vector<std::uint8_t>& input);
std::vector<std::uint8_t> CompressRaw2Bpp(const std::vector<std::uint8_t>& input);

} // namespace kestrow
