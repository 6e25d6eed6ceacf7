// Reads the ZX7 stream described in decompress/Zx7.hpp.
#include "decompress/Zx7.hpp"

#include <string>

namespace kestrow {
namespace {

// Data bytes and bit bytes come from the same cursor Next; BitByteIndex remembers where the
// current bit byte sits so its bits can still be read after later data bytes.
struct StreamReader {
    const std::vector<std::uint8_t>& Stream;
    std::size_t Next = 0; // the next unread byte
    std::size_t BitByteIndex = 0;
    // Starting at 0 makes the first ReadBit take a fresh bit byte.
    int Mask = 0; // next bit of the current bit byte; 0 when it is used up
};

[[noreturn]] void Fail(const std::string& problem) {
    throw DecompressError("ZX7 stream: " + problem);
}

std::uint8_t ReadByte(StreamReader& reader, const char* missing) {
    if (reader.Next >= reader.Stream.size()) {
        Fail("truncated at byte " + std::to_string(reader.Next) + " (" + missing + " is missing).");
    }
    return reader.Stream[reader.Next++];
}

// When the mask is used up, the byte at Next becomes the bit byte and Next moves past it, so bit
// bytes land between data bytes. The mask steps 0x80 down to 0x01 and then shifts to 0.
int ReadBit(StreamReader& reader, const char* missing) {
    if (reader.Mask == 0) {
        reader.BitByteIndex = reader.Next;
        ReadByte(reader, missing);
        reader.Mask = 0x80;
    }
    const int bit = (reader.Stream[reader.BitByteIndex] & reader.Mask) != 0 ? 1 : 0;
    reader.Mask >>= 1;
    return bit;
}

// Callers never let produced exceed maxOutput, so maxOutput - produced cannot wrap.
void CheckRoom(std::size_t produced, std::size_t adding, std::size_t maxOutput, std::size_t at) {
    if (adding > maxOutput - produced) {
        Fail("output exceeds " + std::to_string(maxOutput) +
             " bytes, the decoding limit, at byte " + std::to_string(at) + ".");
    }
}

} // namespace

std::vector<std::uint8_t> DecompressZx7(const std::vector<std::uint8_t>& stream,
                                        std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    if (stream.empty()) {
        return output;
    }
    StreamReader reader{stream};
    // With a limit of 0, a non-empty stream fails here, before its first byte is taken.
    CheckRoom(0, 1, maxOutput, 0);
    output.push_back(ReadByte(reader, "the first byte"));

    for (;;) {
        if (ReadBit(reader, "a flag bit") == 0) {
            const std::size_t at = reader.Next;
            const std::uint8_t literal = ReadByte(reader, "a literal byte");
            CheckRoom(output.size(), 1, maxOutput, at);
            output.push_back(literal);
            continue;
        }

        // zeros counts the 0 bits before the first 1; exactly 16 is the end marker and more is
        // rejected.
        int zeros = 0;
        while (ReadBit(reader, "a length bit") == 0) {
            if (++zeros > 16) {
                Fail("length code with more than 16 leading zero bits at byte " +
                     std::to_string(reader.BitByteIndex) + ".");
            }
        }
        if (zeros == 16) {
            break; // the end marker
        }
        // value starts at 1 for the 1 bit that ended the loop above, then takes zeros more bits:
        // for 00101, zeros = 2 and bits 0, 1 take value 1 to 2 to 5, so length 6.
        std::size_t value = 1;
        for (int i = 0; i < zeros; ++i) {
            value = value * 2 + static_cast<std::size_t>(ReadBit(reader, "a length bit"));
        }
        const std::size_t length = value + 1;

        const std::size_t at = reader.Next;
        const std::uint8_t offsetByte = ReadByte(reader, "an offset byte");
        // Byte 0x02 is offset 3. Byte 0x85 with offset bits 0011 gives (3 << 7 | 5) + 129 = 518.
        std::size_t offset = std::size_t{offsetByte} + 1;
        if ((offsetByte & 0x80) != 0) {
            std::size_t high = 0;
            for (int i = 0; i < 4; ++i) {
                high = high * 2 + static_cast<std::size_t>(ReadBit(reader, "an offset bit"));
            }
            offset = ((high << 7) | (offsetByte & 0x7Fu)) + 129;
        }
        // offset is at least 1, so passing this check keeps output.size() - offset in range.
        if (offset > output.size()) {
            Fail("match offset " + std::to_string(offset) +
                 " reaches before the start of the data at byte " + std::to_string(at) + ".");
        }
        CheckRoom(output.size(), length, maxOutput, at);
        // The source index is computed again as output grows, so offset 3 and length 6 after 61 62
        // 63 write 61 62 63 61 62 63.
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t copied = output[output.size() - offset];
            output.push_back(copied);
        }
    }

    // Next is already past the last bit byte, so its unused bits are not counted as left over.
    if (reader.Next != stream.size()) {
        const std::size_t left = stream.size() - reader.Next;
        Fail(std::to_string(left) + (left == 1 ? " byte" : " bytes") +
             " left over after the end marker, from byte " + std::to_string(reader.Next) + ".");
    }
    return output;
}

} // namespace kestrow
