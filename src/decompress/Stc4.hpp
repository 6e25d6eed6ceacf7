#pragma once

// STC4 tile stream: the groups of STC0 (four planar bytes, one pixel row: its bitplanes 0 to 3)
// as one sequence across tile boundaries, with records that repeat or change the previous
// group. The previous group is the one the last group record or difference record produced.
//
// Records, by their first byte:
//   0x00         end of the stream.
//   0x01-0x1F    run: the previous group again, that many times.
//   0x21-0x2F    difference: the previous group with the bytes flagged in bits 3-0 (bit 3 for
//                group byte 0) replaced by the new values that follow, byte 0 first.
//   0x40-0xFF    group record: an STC0 flags byte and its literals (decompress/Stc0.hpp).
//   0x20 and 0x30-0x3F are no records.
// The groups make whole 32-byte tiles.
//
// Example: AA 07 00 is one zero tile: group record AA (four 00), then a run of 7.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes one complete stream to flat planar tile bytes. Throws DecompressError, naming the
// byte, for a run or difference record before the first group record, the bytes 0x20 and
// 0x30-0x3F, a record cut off by the end of the stream, a missing end marker, bytes after it,
// a result that is not whole 32-byte tiles, or output beyond maxOutput bytes.
std::vector<std::uint8_t> DecompressStc4(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
