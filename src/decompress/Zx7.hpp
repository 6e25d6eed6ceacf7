#pragma once

// ZX7 stream: one sequence of bytes in which data bytes and bit bytes interleave.
//
// - An empty stream is empty data. Otherwise the first byte is the first output byte, as it is.
// - Then items, each led by a flag bit:
//     0  literal: the next data byte is the next output byte.
//     1  match: the length less 1 as a gamma code, then an offset byte. A byte 0x00-0x7F is
//        offset 1-128 (the byte plus 1). With bit 7 set the byte holds bits 6-0 of offset - 129,
//        and four more bits follow in the bit stream, bits 10 to 7 of it, top first: offsets 129
//        to 2176. The match copies that many bytes from that far back, one byte at a time, so an
//        offset shorter than the length repeats bytes it has just written.
// - A gamma code is k zero bits, then k + 1 bits of the value, top bit first (the first of them
//   is 1): 1 is "1", 2 is "010", 5 is "00101". Lengths run from 2 to 65536 (k up to 15).
// - The end marker is flag 1 and a length code of sixteen zero bits and a 1. Nothing follows it.
// - Bits are taken from a bit byte from 0x80 down to 0x01. When a bit is needed and the bit byte
//   is used up, the next unread byte of the stream becomes the bit byte, wherever the data bytes
//   have got to: a bit byte sits just before the data bytes of the item that needs its first
//   bit. Bits left unused in the last bit byte mean nothing.
//
// Example: 61 25 62 63 02 80 00 40 is 61 62 63 61 62 63 61 62 63. The first byte is 61; bit byte
// 25 (00100101) gives literal 62, literal 63, then flag 1 and length code 00101 (5, length 6),
// then offset byte 02 (offset 3); bit bytes 80, 00 and 40 hold flag 1, sixteen 0 bits and a 1:
// the end.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes one complete stream. Throws DecompressError, naming the byte, for a stream cut off
// before its end marker, a length code of more than sixteen zero bits, a match reaching before
// the start of the data, bytes after the end marker, or output beyond maxOutput bytes.
std::vector<std::uint8_t> DecompressZx7(const std::vector<std::uint8_t>& stream,
                                        std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
