#pragma once

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes a PSGaiden tile file to flat planar tile bytes (32 per tile); throws DecompressError
// for a truncated or malformed one.
std::vector<std::uint8_t> DecompressPsGaiden(const std::vector<std::uint8_t>& stream);

} // namespace kestrow
