#pragma once

// aPLib stream (raw, no header): one sequence of bytes in which data bytes and bit bytes
// interleave.
//
// - An empty stream is empty data. Otherwise the first byte is the first output byte, as it is.
// - Bits are taken from a bit byte, bit 7 first. When a bit is needed and the bit byte is used
//   up, the next unread byte of the stream becomes the bit byte: a bit byte sits just before the
//   data bytes of the item that needs its first bit. Bits left unused in the last bit byte mean
//   nothing.
// - A gamma code starts from 1 and, for each pair of bits, shifts in the first and goes on while
//   the second is 1: "00" is 2, "10" is 3, "0100" is 4, "1110" is 7. Its values are 2 and up.
// - Items, by their leading bits:
//     0             literal: the next data byte.
//     1 1 1 dddd    one byte: a copy of the byte d (1-15) back, or a zero byte when d is 0.
//     1 1 0, byte   byte 0 is the end of the stream. Otherwise a short match: 2 + (byte & 1)
//                   bytes from byte >> 1 (1-127) back; that offset becomes the last offset.
//     1 0, gamma g  when the previous item is a literal or a one-byte item (or there is none),
//                   g = 2 is a repeat match: gamma L, then L bytes from the last offset back.
//                   Otherwise a long match: the offset is (g - 3) * 256 + the next data byte,
//                   or (g - 2) * 256 + that byte when the previous item is a match of any kind;
//                   then a gamma code gives the length less 2 for offsets below 128 or from
//                   32000 on, less 1 for offsets 1280 to 31999, and the length itself for
//                   offsets 128 to 1279. That offset becomes the last offset.
// - A match copies one byte at a time, so an offset shorter than the length repeats bytes it
//   has just written.
//
// Example: 41 60 42 00 is 41 42. The first byte is 41; bit byte 60 (01100000) gives 0, a
// literal 42, then 1 1 0 and the byte 00: the end.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// Decodes one complete stream. Throws DecompressError, naming the byte, for a stream cut off
// before its end marker, a match at offset 0 or reaching before the start of the data, a repeat
// match before any offset, a gamma code above 2^32 - 1, bytes after the end marker, or output
// beyond maxOutput bytes.
std::vector<std::uint8_t> DecompressApLib(const std::vector<std::uint8_t>& stream,
                                          std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
