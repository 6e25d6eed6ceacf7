// STC0 tile stream. The planar tile bytes are cut into groups of four (one pixel row: bitplanes
// 0 to 3). Each group is a flags byte followed by 0 to 4 literal bytes; the flags byte holds one
// 2-bit code per group byte, byte 0 in bits 7-6 down to byte 3 in bits 1-0:
//   00 = the most recent literal of this group again, 01 = a literal byte follows,
//   10 = 0x00, 11 = 0xFF.
// A single 0x00 where a flags byte would be ends the stream.
//
// The decoder accepts exactly one complete stream: a code 00 with no earlier literal in its
// group, a record cut off by the end of the input, a missing end marker, bytes after it, and a
// result that is not whole 32-byte tiles are all rejected.
#include "decompress/Stc0.hpp"

#include <string>

namespace kestrow {
namespace {

std::string Hex(unsigned byte) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(byte >> 4) & 0xF] + digits[byte & 0xF];
}

} // namespace

std::size_t DecodeStc0GroupRecord(const std::vector<std::uint8_t>& stream, std::size_t offset,
                                  const char* format, std::uint8_t* group) {
    const unsigned flags = stream[offset];
    std::size_t next = offset + 1;
    bool haveLiteral = false;
    std::uint8_t lastLiteral = 0;
    for (int j = 0; j < 4; ++j) {
        switch ((flags >> (6 - 2 * j)) & 0b11) {
        case 0b00:
            if (!haveLiteral) {
                throw DecompressError(std::string(format) + " stream: flags byte " + Hex(flags) +
                                      " at byte " + std::to_string(offset) +
                                      " repeats a literal before its group has one.");
            }
            group[j] = lastLiteral;
            break;
        case 0b01:
            if (next >= stream.size()) {
                throw DecompressError(std::string(format) + " stream: group record at byte " +
                                      std::to_string(offset) +
                                      " is cut off by the end of the stream.");
            }
            lastLiteral = stream[next++];
            haveLiteral = true;
            group[j] = lastLiteral;
            break;
        case 0b10:
            group[j] = 0x00;
            break;
        default:
            group[j] = 0xFF;
            break;
        }
    }
    return next;
}

std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    std::size_t offset = 0;
    while (offset < stream.size()) {
        if (stream[offset] == 0x00) {
            if (offset + 1 != stream.size()) {
                throw DecompressError("STC0 stream: trailing data after the end marker at byte " +
                                      std::to_string(offset) + ".");
            }
            if (output.size() % 32 != 0) {
                throw DecompressError("STC0 stream: end marker at byte " + std::to_string(offset) +
                                      " after " + std::to_string(output.size()) +
                                      " bytes, not a whole number of 32-byte tiles.");
            }
            return output;
        }
        if (4 > maxOutput - output.size()) {
            throw DecompressError("STC0 stream: group record at byte " + std::to_string(offset) +
                                  " exceeds the output limit of " + std::to_string(maxOutput) +
                                  " bytes.");
        }
        std::uint8_t group[4];
        offset = DecodeStc0GroupRecord(stream, offset, "STC0", group);
        output.insert(output.end(), group, group + 4);
    }
    throw DecompressError("STC0 stream: missing end marker at byte " +
                          std::to_string(stream.size()) + " (the end of the stream).");
}

} // namespace kestrow
