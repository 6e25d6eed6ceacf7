#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// ZX7 stream of the input, chosen by an optimal parse (fewest bits, fixed tie-breaks).
std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input);

} // namespace kestrow
