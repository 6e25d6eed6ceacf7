// Reads the aPLib stream described in decompress/ApLib.hpp.
#include "decompress/ApLib.hpp"

#include <cstdint>
#include <string>

namespace kestrow {
namespace {

// Never returns, so a caller can call it where no value follows; the prefix names the format in
// every message.
[[noreturn]] void Fail(const std::string& what) {
    throw DecompressError("aPLib stream: " + what);
}

// One cursor serves data bytes and bit bytes alike: a new bit byte is taken from Next only when
// the old one is used up, which is what interleaves them as the format lays them out.
struct StreamReader {
    const std::vector<std::uint8_t>& Stream;
    std::size_t Next = 0;
    // Index of the byte read last, named in messages about the item being decoded.
    std::size_t LastByte = 0;
    // Tag is the current bit byte and BitsLeft counts its unread bits, which are taken from bit 7
    // down.
    unsigned Tag = 0;
    int BitsLeft = 0;

    std::uint8_t ReadByte(const char* missing) {
        if (Next >= Stream.size()) {
            Fail("truncated at byte " + std::to_string(Next) + " (" + missing + ").");
        }
        LastByte = Next;
        return Stream[Next++];
    }

    int ReadBit(const char* missing) {
        if (BitsLeft == 0) {
            Tag = ReadByte(missing);
            BitsLeft = 8;
        }
        --BitsLeft;
        return static_cast<int>((Tag >> BitsLeft) & 1u);
    }

    // Each round shifts in one bit and goes on while the next bit is 1: for "0100", 1 becomes 2,
    // the 1 goes on, 2 becomes 4, the 0 stops. The check runs after every shift, so the value
    // stays below 2^33 and cannot overflow.
    std::uint64_t ReadGamma() {
        std::uint64_t value = 1;
        do {
            value = value * 2 + static_cast<std::uint64_t>(ReadBit("a gamma code is cut off"));
            if (value > 0xFFFFFFFFu) {
                Fail("gamma code longer than 32 bits at byte " + std::to_string(LastByte) + ".");
            }
        } while (ReadBit("a gamma code is cut off") != 0);
        return value;
    }
};

// Every check runs before any byte is written. The room test subtracts without wrapping because
// output never grows past maxOutput.
void CopyMatch(std::vector<std::uint8_t>& output, std::uint64_t offset, std::uint64_t length,
               std::size_t maxOutput, const StreamReader& reader) {
    if (offset == 0) {
        Fail("match offset 0 at byte " + std::to_string(reader.LastByte) + ".");
    }
    if (offset > output.size()) {
        Fail("match offset " + std::to_string(offset) + " reaches before the start of the data " +
             "at byte " + std::to_string(reader.LastByte) + ".");
    }
    if (length > maxOutput - output.size()) {
        Fail("output exceeds the limit of " + std::to_string(maxOutput) + " bytes at byte " +
             std::to_string(reader.LastByte) + ".");
    }
    std::size_t from = output.size() - static_cast<std::size_t>(offset);
    // Copying by index, one byte at a time, lets an overlapping match repeat what it has just
    // written: after 41, offset 1 and length 3 give 41 41 41 41.
    for (std::uint64_t j = 0; j < length; ++j) {
        output.push_back(output[from++]);
    }
}

} // namespace

std::vector<std::uint8_t> DecompressApLib(const std::vector<std::uint8_t>& stream,
                                          std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    // An empty stream needs no end marker.
    if (stream.empty()) {
        return output;
    }
    StreamReader reader{stream};
    const auto appendByte = [&](std::uint8_t byte) {
        if (output.size() >= maxOutput) {
            Fail("output exceeds the limit of " + std::to_string(maxOutput) + " bytes at byte " +
                 std::to_string(reader.LastByte) + ".");
        }
        output.push_back(byte);
    };

    appendByte(reader.ReadByte("the first byte is missing"));
    // 0 means no offset has been set yet; CopyMatch rejects 0, so a set offset is never 0.
    std::uint64_t lastOffset = 0;
    // Set by every kind of match and cleared by literals and one-byte items; it decides both
    // whether g = 2 means a repeat and how much is taken off g.
    bool afterMatch = false;
    const char* const itemCutOff = "the end marker is missing";
    for (;;) {
        if (reader.ReadBit(itemCutOff) == 0) {
            appendByte(reader.ReadByte("a literal byte is missing"));
            afterMatch = false;
        } else if (reader.ReadBit(itemCutOff) == 0) {
            const std::uint64_t high = reader.ReadGamma();
            if (!afterMatch && high == 2) {
                const std::uint64_t length = reader.ReadGamma();
                if (lastOffset == 0) {
                    Fail("repeat match before any offset at byte " +
                         std::to_string(reader.LastByte) + ".");
                }
                CopyMatch(output, lastOffset, length, maxOutput, reader);
            } else {
                const std::uint64_t low = reader.ReadByte("an offset byte is missing");
                // high is at least 3 here when afterMatch is false, and at least 2 otherwise, so
                // the subtraction cannot wrap. With low 0x10 and g = 3, the offset is 16 after a
                // literal and 272 after a match.
                const std::uint64_t offset = (high - (afterMatch ? 2 : 3)) * 256 + low;
                std::uint64_t length = reader.ReadGamma();
                // For example, a gamma of 2 gives 4 bytes at offset 16, 3 at offset 1280 and 2 at
                // offset 300.
                if (offset < 128 || offset >= 32000) {
                    length += 2;
                } else if (offset >= 1280) {
                    length += 1;
                }
                CopyMatch(output, offset, length, maxOutput, reader);
                lastOffset = offset;
            }
            afterMatch = true;
        } else if (reader.ReadBit(itemCutOff) == 0) {
            const std::uint8_t code = reader.ReadByte("an offset byte is missing");
            if (code == 0) {
                break;
            }
            lastOffset = code >> 1;
            // Code 0x0B gives offset 5 and length 3; code 1 gives offset 0, which CopyMatch
            // rejects.
            CopyMatch(output, lastOffset, 2u + (code & 1u), maxOutput, reader);
            afterMatch = true;
        } else {
            int offset = 0;
            // The four bits are read high bit first.
            for (int bit = 0; bit < 4; ++bit) {
                offset = offset * 2 + reader.ReadBit("a one-byte copy is cut off");
            }
            if (offset == 0) {
                appendByte(0);
            } else {
                CopyMatch(output, static_cast<std::uint64_t>(offset), 1, maxOutput, reader);
            }
            afterMatch = false;
        }
    }
    // Unused bits in the last bit byte are allowed, but whole unread bytes are not.
    if (reader.Next != stream.size()) {
        const std::size_t extra = stream.size() - reader.Next;
        Fail(std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
             " left over after the end marker at byte " + std::to_string(reader.Next) + ".");
    }
    return output;
}

} // namespace kestrow
