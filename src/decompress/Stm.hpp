#pragma once

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

struct StmDecoded {
    std::int32_t Width = 0;          // the header: map width in cells
    std::vector<std::uint8_t> Words; // flat tilemap stream, little-endian words
};

// Decodes a complete STM stream; throws DecompressError for a truncated or malformed one.
StmDecoded DecompressStm(const std::vector<std::uint8_t>& stream,
                         std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
