#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decompress/DecompressError.hpp"

namespace kestrow {

// Decodes an STC0 stream to flat planar tile bytes; throws DecompressError for a truncated or
// malformed stream.
std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
