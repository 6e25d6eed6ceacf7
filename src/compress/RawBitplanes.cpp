// 1bpp and 2bpp writers (the data is described in decompress/RawBitplanes.hpp). The dropped
// bitplanes are not checked: a colour index is written modulo 2 or modulo 4. A partial 4-byte
// row at the end of the input is left out.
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
