// Expands the 1bpp and 2bpp data described in decompress/RawBitplanes.hpp.
#include "decompress/RawBitplanes.hpp"

#include <string>

namespace kestrow {
namespace {

// Builds each output row from the `planes` bytes of one input row, placed in slots 0 to planes-1
// of a 4-byte row; the other slots stay zero. For 2bpp, input bytes 2r and 2r+1 become output
// bytes 4r and 4r+1. Empty data passes the size check and gives an empty result.
std::vector<std::uint8_t> ExpandLowBitplanes(const std::vector<std::uint8_t>& data, int planes,
                                             const char* format) {
    const std::size_t tileSize = 8 * static_cast<std::size_t>(planes);
    if (data.size() % tileSize != 0) {
        // The reported offset is where the incomplete tile starts: 20 bytes of 2bpp data (16-byte
        // tiles) leave 4 over, so the tile cut off starts at byte 16.
        throw DecompressError(std::string(format) + " data: " + std::to_string(data.size()) +
                              " bytes, not a whole number of " + std::to_string(tileSize) +
                              "-byte tiles; the last tile is cut off at byte " +
                              std::to_string(data.size() - data.size() % tileSize) + ".");
    }
    // One input row is `planes` bytes and becomes 4 output bytes, so 16 bytes of 2bpp data (8
    // rows) give 32 bytes, one full tile.
    std::vector<std::uint8_t> output(data.size() / static_cast<std::size_t>(planes) * 4, 0);
    for (std::size_t row = 0; row < data.size() / static_cast<std::size_t>(planes); ++row) {
        for (int plane = 0; plane < planes; ++plane) {
            output[4 * row + static_cast<std::size_t>(plane)] =
                data[row * static_cast<std::size_t>(planes) + static_cast<std::size_t>(plane)];
        }
    }
    return output;
}

} // namespace

std::vector<std::uint8_t> DecompressRaw1Bpp(const std::vector<std::uint8_t>& data) {
    return ExpandLowBitplanes(data, 1, "1bpp raw");
}

std::vector<std::uint8_t> DecompressRaw2Bpp(const std::vector<std::uint8_t>& data) {
    return ExpandLowBitplanes(data, 2, "2bpp raw");
}

} // namespace kestrow
