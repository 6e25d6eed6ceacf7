// 1bpp and 2bpp raw tile data: no header, no end marker, nothing compressed. Of every 4-byte
// pixel row of the planar tile bytes (bitplanes 0 to 3, leftmost pixel in bit 7), 1bpp keeps
// bitplane 0 (8 bytes per tile) and 2bpp keeps bitplane 0 then bitplane 1 (16 bytes per tile).
// The dropped bitplanes are not checked: a colour index is written modulo 2 or modulo 4.
#include "compress/RawBitplanes.hpp"

namespace kestrow {
namespace {

std::vector<std::uint8_t> KeepLowBitplanes(const std::vector<std::uint8_t>& input,
                                           std::size_t planes) {
    const std::size_t groups = input.size() / 4;
    std::vector<std::uint8_t> output(groups * planes);
    for (std::size_t group = 0; group < groups; ++group) {
        for (std::size_t plane = 0; plane < planes; ++plane) {
            output[group * planes + plane] = input[group * 4 + plane];
        }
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
