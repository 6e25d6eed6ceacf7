// Reads the STC0 stream described in decompress/Stc0.hpp.
#include "decompress/Stc0.hpp"

#include "base/Text.hpp"

#include <string>

namespace kestrow {
namespace {

// Renders a byte as "0x" plus HexByte's digits for error messages; the cast keeps only the low 8
// bits.
std::string Hex(unsigned byte) {
    return "0x" + HexByte(static_cast<std::uint8_t>(byte));
}

} // namespace

// Reads stream[offset] without a bounds check, so callers must pass offset < stream.size(); the
// literals after it are checked one by one.
std::size_t DecodeStc0GroupRecord(const std::vector<std::uint8_t>& stream, std::size_t offset,
                                  const char* format, std::uint8_t* group) {
    const unsigned flags = stream[offset];
    std::size_t next = offset + 1;
    bool haveLiteral = false;
    std::uint8_t lastLiteral = 0;
    // j picks the 2-bit code from the top down: j = 0 shifts by 6 (bits 7-6), j = 3 by 0. Flags 4A
    // split into 01, 00, 10, 10.
    for (int j = 0; j < 4; ++j) {
        switch ((flags >> (6 - 2 * j)) & 0b11) {
        case 0b00:
            // haveLiteral starts false on every call, so code 00 can only repeat a literal read
            // earlier in the same record, never one from the record before.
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
    // For flags 4A at offset 0 with its single literal, next is 2, the offset of the following
    // record.
    return next;
}

std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    std::size_t offset = 0;
    while (offset < stream.size()) {
        // Any flags byte below 0x40 has code 00 for byte 0 and would be rejected as a record, so
        // 0x00 can serve as the end marker without clashing with a record.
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
        // Written as a subtraction from the limit so the sum cannot overflow; output.size() never
        // passes maxOutput, so the subtraction cannot wrap. A limit below 4 rejects the first
        // record.
        if (4 > maxOutput - output.size()) {
            throw DecompressError("STC0 stream: group record at byte " + std::to_string(offset) +
                                  " exceeds the output limit of " + std::to_string(maxOutput) +
                                  " bytes.");
        }
        std::uint8_t group[4];
        // The 0x00 test above guarantees offset < stream.size() here, which DecodeStc0GroupRecord
        // needs.
        offset = DecodeStc0GroupRecord(stream, offset, "STC0", group);
        output.insert(output.end(), group, group + 4);
    }
    // An empty stream also ends up here, reported at byte 0.
    throw DecompressError("STC0 stream: missing end marker at byte " +
                          std::to_string(stream.size()) + " (the end of the stream).");
}

} // namespace kestrow
