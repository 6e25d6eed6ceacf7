#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// STC4 stream (described in decompress/Stc4.hpp) of flat planar tile bytes: runs of equal rows,
// and for each other row a difference record or an STC0 group record, whichever is shorter (the
// group record on a tie).
std::vector<std::uint8_t> CompressStc4(const std::vector<std::uint8_t>& input);

} // namespace kestrow
