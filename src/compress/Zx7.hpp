#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// ZX7 stream (described in decompress/Zx7.hpp) of the input, chosen by an optimal parse: the
// fewest bits, with fixed tie-breaks.
std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input);

} // namespace kestrow
