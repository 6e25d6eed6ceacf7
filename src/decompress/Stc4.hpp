#pragma once

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes an STC4 stream to flat planar tile bytes; throws DecompressError for a truncated or
// malformed stream, or one that does not decode to whole 32-byte tiles.
std::vector<std::uint8_t> DecompressStc4(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
