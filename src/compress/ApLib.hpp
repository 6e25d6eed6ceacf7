#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Raw aPLib stream of the input (no header), chosen by a greedy single-pass parse.
std::vector<std::uint8_t> CompressApLib(const std::vector<std::uint8_t>& input);

} // namespace kestrow
