#pragma once

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes a complete stream; throws DecompressError for a truncated or malformed one.
std::vector<std::uint8_t> DecompressApLib(const std::vector<std::uint8_t>& stream,
                                          std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
