#pragma once

// STC0 streams written by hand, with the planar tiles each one holds: the encoder writes exactly
// these streams, and the decoder reads the tiles back from them.

#include "support/Bytes.hpp"

#include <vector>

namespace kestrow::test {

// A tile whose row 0 is 80 80 00 00 and whose other rows are zero.
inline Bytes CornerTile() {
    return Concat({{0x80, 0x80, 0x00, 0x00}, Bytes(28, 0x00)});
}

inline std::vector<StreamCase> Stc0Streams() {
    return {
        {"empty", {}, {0x00}},
        {"zero tile", Bytes(32, 0x00), Concat({Bytes(8, 0xAA), {0x00}})},
        {"0xFF tile", Bytes(32, 0xFF), Concat({Bytes(8, 0xFF), {0x00}})},
        {"corner tile", CornerTile(), Concat({{0x4A, 0x80}, Bytes(7, 0xAA), {0x00}})},
    };
}

} // namespace kestrow::test
