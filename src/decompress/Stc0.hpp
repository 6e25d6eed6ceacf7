#pragma once

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes an STC0 stream to flat planar tile bytes; throws DecompressError for a truncated or
// malformed stream, or one that does not decode to whole 32-byte tiles.
std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput = DefaultDecompressLimit);

// Decodes the STC0 group record that starts at `offset` (its flags byte, 0x40 or above) into
// `group` (4 bytes) and returns the offset just past the record. Shared with the STC4 decoder;
// `format` names the stream in the DecompressError thrown for a cut-off or malformed record.
std::size_t DecodeStc0GroupRecord(const std::vector<std::uint8_t>& stream, std::size_t offset,
                                  const char* format, std::uint8_t* group);

} // namespace kestrow
