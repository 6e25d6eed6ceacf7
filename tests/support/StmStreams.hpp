/*
 * Holds hand-written STM cases, each pairing a map's words and row width with the exact stream
 * bytes for them. StmStreams builds the whole list on each call, and UnrelatedWords and
 * EvenBytesUpTo generate the inputs and stream parts of the longest case. Every case is meant to
 * hold in both directions: encoding Words with Width gives Stream byte for byte, and decoding
 * Stream gives back Width and the words.
 */
#pragma once

// STM streams written by hand, with the map each one holds: the encoder writes exactly these
// streams, and the decoder reads the width and the words back from them.

#include "support/Bytes.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow::test {

// One case: Name labels it in test traces, Words is the map as byte pairs, Width is the row width
// in words and Stream is the full encoded stream.
struct StmStreamCase {
    std::string Name;
    Bytes Words; // little-endian; an odd last byte is not part of the map
    // Zero by default, as in the empty case; in every case listed below the first byte of Stream
    // equals this width.
    std::int32_t Width = 0;
    Bytes Stream;
};

// Words of high byte 1 that form no runs: 0100, 0102, 0104, ...
inline std::vector<std::uint16_t> UnrelatedWords(int count) {
    // Neighbouring words differ by 2, so no two in a row are equal or consecutive; count 3 gives
    // 0x0100, 0x0102, 0x0104, and count 64 ends at 0x017E.
    std::vector<std::uint16_t> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(static_cast<std::uint16_t>(0x0100 + 2 * i));
    }
    return words;
}

// The even values from 0 up to but not including end, one byte each: end 126 gives 0, 2, ... 124,
// 63 bytes, one fewer than the low bytes of UnrelatedWords(64), whose last low byte 0x7E appears
// on its own later in that case's stream.
inline Bytes EvenBytesUpTo(int end) {
    Bytes bytes;
    for (int value = 0; value < end; value += 2) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// The words of each case are turned into their little-endian bytes by Le, except in the
// odd-last-byte case, which spells out three bytes directly so that the map holds only the word
// 0x0001.
inline std::vector<StmStreamCase> StmStreams() {
    return {
        {"empty", {}, 0, {0x00, 0x00}},
        {"widest header", {}, 255, {0xFF, 0x00}},
        {"incrementing run", Le({0x0001, 0x0002, 0x0003, 0x0004}), 4, {0x04, 0x0B, 0x01, 0x00}},
        {"repeat run", Le({0x0000, 0x0000, 0x0000}), 3, {0x03, 0x05, 0x00, 0x00}},
        {"raw run to the end",
         Le({0x0005, 0x0009, 0x0002}),
         3,
         {0x03, 0x0C, 0x05, 0x09, 0x02, 0x00}},
        {"raw run ends before a repeat",
         Le({0x0005, 0x0009, 0x0003, 0x0003}),
         4,
         {0x04, 0x08, 0x05, 0x09, 0x01, 0x03, 0x00}},
        {"plain change, repeat, then increment",
         Le({0x0105, 0x0105, 0x0105, 0x0106, 0x0107}),
         5,
         {0x05, 0x0A, 0x05, 0x05, 0x03, 0x06, 0x00}},
        {"temporary change for one raw word",
         Le({0x0001, 0x0201, 0x0001}),
         3,
         {0x03, 0x04, 0x01, 0x16, 0x04, 0x01, 0x04, 0x01, 0x00}},
        {"plain change, then a temporary one",
         Le({0x0201, 0x0301, 0x0201}),
         3,
         {0x03, 0x12, 0x04, 0x01, 0x1E, 0x04, 0x01, 0x04, 0x01, 0x00}},
        {"incrementing run carries 00FF into 0100",
         Le({0x0105, 0x00FF, 0x0100, 0x0105}),
         4,
         {0x04, 0x0E, 0x04, 0x05, 0x03, 0xFF, 0x04, 0x05, 0x00}},
        {"the carry sets the high part for what follows",
         Le({0x00FE, 0x00FF, 0x0100, 0x0105}),
         4,
         {0x04, 0x07, 0xFE, 0x04, 0x05, 0x00}},
        {"temporary change outlasts the carry of its run",
         Le({0x01FF, 0x0200, 0x0005}),
         3,
         {0x03, 0x0E, 0x03, 0xFF, 0x04, 0x05, 0x00}},
        {"a run that carries back to the current high part gets a plain change",
         Le({0x00FE, 0x00FF, 0x0100, 0x00FF, 0x0100, 0x0107}),
         6,
         {0x06, 0x07, 0xFE, 0x02, 0x03, 0xFF, 0x04, 0x07, 0x00}},
        {"seventy equal words",
         Le(std::vector<std::uint16_t>(70, 0x0010)),
         32,
         {0x20, 0xFD, 0x10, 0x0D, 0x10, 0x00}},
        {"66 equal words",
         Le(std::vector<std::uint16_t>(66, 0x1E07)),
         1,
         {0x01, 0xF2, 0xFD, 0x07, 0x04, 0x07, 0x00}},
        {"64 unrelated words of one high byte", Le(UnrelatedWords(64)), 8,
         Concat({{0x08, 0x0A, 0xFC}, EvenBytesUpTo(126), {0x04, 0x7E, 0x00}})},
        {"a repeat run crosses the row end",
         Le({0x0003, 0x0007, 0x0007, 0x0007, 0x0007}),
         2,
         {0x02, 0x04, 0x03, 0x09, 0x07, 0x00}},
        {"odd last byte ignored", {0x01, 0x00, 0x02}, 1, {0x01, 0x04, 0x01, 0x00}},
    };
}

} // namespace kestrow::test
