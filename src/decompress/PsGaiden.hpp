#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decompress/DecompressError.hpp"

namespace kestrow {

// Decodes a PSGaiden tile file to flat planar tile bytes (32 per tile); throws DecompressError
// for a truncated or malformed one.
std::vector<std::uint8_t> DecompressPsGaiden(const std::vector<std::uint8_t>& stream);

} // namespace kestrow
