// STC0 tile stream. The planar tile bytes are cut into groups of four (one pixel row: bitplanes
// 0 to 3). Each group becomes a flags byte followed by 0 to 4 literal bytes; the flags byte holds
// one 2-bit code per group byte, byte 0 in bits 7-6 down to byte 3 in bits 1-0:
//   00 = the most recent literal of this group again, 01 = a literal byte follows,
//   10 = 0x00, 11 = 0xFF.
// Byte 0 can never use code 00, so every flags byte is 0x40 or above and a single 0x00 after the
// last group ends the stream.
#include "compress/Stc0.hpp"

namespace kestrow {

std::uint8_t EncodeStc0Group(const std::uint8_t* group, std::uint8_t* literals, int& literalCount) {
    literalCount = 0;
    unsigned flags = 0;
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t byte = group[j];
        unsigned code;
        if (byte == 0x00) {
            code = 0b10;
        } else if (byte == 0xFF) {
            code = 0b11;
        } else if (literalCount > 0 && byte == literals[literalCount - 1]) {
            code = 0b00;
        } else {
            code = 0b01;
            literals[literalCount++] = byte;
        }
        flags |= code << (6 - 2 * j);
    }
    return static_cast<std::uint8_t>(flags);
}

std::vector<std::uint8_t> CompressStc0(const std::vector<std::uint8_t>& input) {
    std::vector<std::uint8_t> output;
    output.reserve(input.size() / 4 * 5 + 1);
    std::uint8_t literals[4];
    int literalCount = 0;
    for (std::size_t offset = 0; offset + 4 <= input.size(); offset += 4) {
        output.push_back(EncodeStc0Group(input.data() + offset, literals, literalCount));
        output.insert(output.end(), literals, literals + literalCount);
    }
    output.push_back(0x00);
    return output;
}

} // namespace kestrow
