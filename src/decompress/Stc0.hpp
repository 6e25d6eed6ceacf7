#pragma once

// STC0 tile stream: planar tile bytes taken four at a time, one group per pixel row (its
// bitplanes 0 to 3), each group coded on its own.
//
// - Each group is a record: a flags byte, then 0 to 4 literal bytes. The flags byte holds a
//   2-bit code per group byte, byte 0 in bits 7-6 down to byte 3 in bits 1-0:
//     00  the most recent literal of this record again.
//     01  the next literal byte.
//     10  0x00.
//     11  0xFF.
//   Nothing carries over from one record to the next, so byte 0 never has code 00 and every
//   flags byte is 0x40 or above.
// - A single 0x00 where a flags byte would be ends the stream. The groups make whole 32-byte
//   tiles.
//
// Example: 4A 80 AA AA AA AA AA AA AA 00 is one tile whose row 0 is 80 80 00 00 and whose other
// rows are zero. Flags 4A (01 00 10 10): literal 80, the same again, 00, 00; flags AA: four 00.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes one complete stream to flat planar tile bytes. Throws DecompressError, naming the
// byte, for a code 00 before any literal of its record, a record cut off by the end of the
// stream, a missing end marker, bytes after it, a result that is not whole 32-byte tiles, or
// output beyond maxOutput bytes.
std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput = DefaultDecompressLimit);

// Decodes the group record that starts at `offset` (its flags byte, 0x40 or above) into `group`
// (4 bytes) and returns the offset just past the record. Shared with the STC4 decoder; `format`
// names the stream in the DecompressError thrown for a cut-off or malformed record.
std::size_t DecodeStc0GroupRecord(const std::vector<std::uint8_t>& stream, std::size_t offset,
                                  const char* format, std::uint8_t* group);

} // namespace kestrow
