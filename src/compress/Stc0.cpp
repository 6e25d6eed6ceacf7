// STC0 encoder (the stream is described in decompress/Stc0.hpp). A byte is a literal only when
// no code says it: 10 for 0x00, 11 for 0xFF, 00 for the most recent literal of its group. A
// partial group at the end of the input is left out.
#include "compress/Stc0.hpp"

namespace kestrow {

std::uint8_t EncodeStc0Group(const std::uint8_t* group, std::uint8_t* literals, int& literalCount) {
    // Written without data-dependent branches: which code a byte gets is unpredictable, and
    // the literal is stored unconditionally and kept only when the count advances.
    int count = 0;
    unsigned last = 0x100; // no literal yet; matches no byte value
    unsigned flags = 0;
    for (int j = 0; j < 4; ++j) {
        const unsigned byte = group[j];
        const unsigned isZero = byte == 0x00;
        const unsigned isFull = byte == 0xFF;
        const unsigned isLiteral = (isZero | isFull | (byte == last)) ^ 1u;
        // The three cases exclude each other: 10, 11, 01, and 00 when none holds.
        const unsigned code = (isZero << 1) | (isFull * 0b11u) | isLiteral;
        literals[count] = static_cast<std::uint8_t>(byte);
        count += static_cast<int>(isLiteral);
        last = isLiteral ? byte : last;
        flags |= code << (6 - 2 * j);
    }
    literalCount = count;
    return static_cast<std::uint8_t>(flags);
}

std::vector<std::uint8_t> CompressStc0(const std::vector<std::uint8_t>& input) {
    // Sized once for the worst case (5 bytes per group and the end marker), cut to length at
    // the end, so no write checks the capacity.
    std::vector<std::uint8_t> output(input.size() / 4 * 5 + 1);
    std::uint8_t* out = output.data();
    int literalCount = 0;
    for (std::size_t offset = 0; offset + 4 <= input.size(); offset += 4) {
        *out = EncodeStc0Group(input.data() + offset, out + 1, literalCount);
        out += 1 + literalCount;
    }
    *out++ = 0x00;
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

} // namespace kestrow
