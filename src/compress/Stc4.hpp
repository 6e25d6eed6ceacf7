#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// STC4 stream of flat planar tile bytes: STC0 group records plus runs and difference records.
std::vector<std::uint8_t> CompressStc4(const std::vector<std::uint8_t>& input);

} // namespace kestrow
