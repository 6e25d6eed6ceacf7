#pragma once

// STC4 streams written by hand, with the planar tiles each one holds: the encoder writes exactly
// these streams, and the decoder reads the tiles back from them.

#include "support/Stc0Streams.hpp"

#include <vector>

namespace kestrow::test {

inline std::vector<StreamCase> Stc4Streams() {
    return {
        {"empty", {}, {0x00}},
        {"zero tile", Bytes(32, 0x00), {0xAA, 0x07, 0x00}},
        {"five zero tiles: runs of 31 and 8", Bytes(160, 0x00), {0xAA, 0x1F, 0x08, 0x00}},
        {"corner tile", CornerTile(), {0x4A, 0x80, 0xAA, 0x06, 0x00}},
        {"two corner tiles",
         Repeat(CornerTile(), 2),
         {0x4A, 0x80, 0xAA, 0x06, 0x4A, 0x80, 0xAA, 0x06, 0x00}},
        {"32 equal groups: one run of 31",
         Repeat({0x12, 0x34, 0x56, 0x78}, 32),
         {0x55, 0x12, 0x34, 0x56, 0x78, 0x1F, 0x00}},
    };
}

} // namespace kestrow::test
