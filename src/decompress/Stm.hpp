#pragma once

// STM tilemap stream: a map's 16-bit tilemap words, coded by their low bytes under a high part
// that changes now and then.
//
// - Byte 0 is the map width in cells (0-255). It only tells where rows end on screen: runs pass
//   freely from one row into the next, and the stream may hold any number of words.
// - The decoder keeps a high part, the high byte of every word it writes; it starts at 0.
// - Then commands, told apart by their two low bits, until the byte 0x00:
//     00 (not 0x00)  raw run of byte >> 2 words (1-63): that many low bytes follow, one a word.
//     01             repeat run of (byte >> 2) + 2 equal words (2-65): one low byte follows.
//     11             incrementing run of (byte >> 2) + 2 words (2-65): one low byte follows; the
//                    first word is high part * 256 + that byte, each next one the previous plus
//                    1. The high part then becomes the last word's high byte (a carry can take it
//                    past 31).
//     10             high-part change: the high part becomes byte >> 3 (0-31). With bit 2 set the
//                    change holds for the next run only: after that run the high part goes back
//                    to the one the change replaced, even when the run carried it on.
//     0x00           end of the stream.
//   A high-part change is always followed by a run.
// - Words come out low byte first, as tilemap files hold them.
//
// Example: 03 04 01 16 04 01 04 01 00 is a map 3 cells wide holding the words 0001 0201 0001.
// Raw run 04 01 writes 0001; the temporary change 16 (high part 2, bit 2 set) covers raw run
// 04 01, which writes 0201; high part 0 is back for the last raw run 04 01; 00 ends the stream.

#include "decompress/DecompressError.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

struct StmDecoded {
    std::int32_t Width = 0;          // the header: map width in cells
    std::vector<std::uint8_t> Words; // flat tilemap stream, little-endian words
};

// Decodes one complete stream. Throws DecompressError, naming the byte, for an empty stream, a
// stream cut off before its end byte, a high-part change followed by the end byte or by another
// change, an incrementing run that counts past word FFFF, bytes after the end byte, or output
// beyond maxOutput bytes.
StmDecoded DecompressStm(const std::vector<std::uint8_t>& stream,
                         std::size_t maxOutput = DefaultDecompressLimit);

} // namespace kestrow
