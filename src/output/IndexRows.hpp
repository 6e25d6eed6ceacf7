#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrow {

// One row of palette indices as indexed picture files (BMP and PNG alike) store it: a byte each at
// 8 bits, two a byte at 4 bits with the left pixel in the high nibble. `out` holds the row's
// (width * bits + 7) / 8 bytes, zeroed; indices at 4 bits must be under 16.
inline void PackIndexRow(const std::uint8_t* indices, std::size_t width, unsigned bits,
                         std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x) {
        if (bits == 8) {
            out[x] = indices[x];
        } else {
            out[x / 2] |= static_cast<std::uint8_t>(indices[x] << (x % 2 == 0 ? 4 : 0));
        }
    }
}

} // namespace kestrow
