#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// ZX7 stream (described in decompress/Zx7.hpp) of the input, chosen by an optimal parse: the
// fewest bits, with fixed tie-breaks.
std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input);

// ZX7 stream of the input in the fewest bits over every length the format carries (up to 65536)
// at offsets 1 to 2176: never larger than CompressZx7's stream, smaller where a match runs past
// 255 bytes.
std::vector<std::uint8_t> CompressZx7Long(const std::vector<std::uint8_t>& input);

} // namespace kestrow
