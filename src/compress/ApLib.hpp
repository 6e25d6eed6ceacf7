#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Raw aPLib stream (described in decompress/ApLib.hpp, no header) of the input, chosen by a
// greedy single-pass parse.
std::vector<std::uint8_t> CompressApLib(const std::vector<std::uint8_t>& input);

} // namespace kestrow
