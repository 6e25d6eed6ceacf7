// 1bpp and 2bpp raw tile data: no header, no end marker, nothing compressed. Of every 4-byte
// pixel row of the planar tile bytes (bitplanes 0 to 3, leftmost pixel in bit 7), 1bpp keeps
// bitplane 0 (8 bytes per tile) and 2bpp keeps bitplane 0 then bitplane 1 (16 bytes per tile).
// The dropped bitplanes are not checked: a colour index is written modulo 2 or modulo 4.
#include "compress/RawBitplanes.hpp"

namespace kestrow {
namespace {

std::vector<std::uint8_t> KeepLowBitplanes(const std::vector<std::uint8_t>& input, int planes) {
    std::vector<std::uint8_t> output;
    output.reserve(input.size() / 4 * static_cast<std::size_t>(planes));
    for (std::size_t offset = 0; offset + 4 <= input.size(); offset += 4) {
        output.insert(output.end(), input.begin() + static_cast<std::ptrdiff_t>(offset),
                      input.begin() + static_cast<std::ptrdiff_t>(offset) + planes);
    }
    return output;
}

} // namespace

std::vector<std::uint8_t> CompressRaw1Bpp(const std::vector<std::uint8_t>& input) {
    return KeepLowBitplanes(input, 1);
}

std::vector<std::uint8_t> CompressRaw2Bpp(const std::vector<std::uint8_t>& input) {
    return KeepLowBitplanes(input, 2);
}

} // namespace kestrow
