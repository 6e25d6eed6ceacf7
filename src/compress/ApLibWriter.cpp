// Codes aPLib items into the stream described in decompress/ApLib.hpp.
#include "compress/ApLibWriter.hpp"

#include <bit>
#include <cstring>
#include <utility>

namespace kestrow {
namespace {

// Bits fill the open bit byte from the top, and the byte is stored only when a ninth bit arrives.
// Only then is the next bit byte's place reserved, so data bytes pushed after a full bit byte come
// before the next one.
void PutBit(ApLibWriter& writer, int bit) {
    if (writer.Accumulator >= 256) {
        writer.Output[writer.BitByteIndex] = static_cast<std::uint8_t>(writer.Accumulator);
        writer.Output.push_back(0);
        writer.BitByteIndex = writer.Output.size() - 1;
        writer.Accumulator = 1;
    }
    writer.Accumulator = writer.Accumulator * 2 + bit;
}

// Writes the bits below the leading 1, each followed by 1 while more follow and by 0 after the
// last, so 5 (101) gives 0 1, 1 0. Every caller here passes at least 2, so a set bit is always
// found and at least one pair is written.
void PutGamma(ApLibWriter& writer, std::uint32_t value) {
    int top = 31;
    while (((value >> top) & 1u) == 0) {
        --top;
    }
    for (int bit = top - 1; bit >= 0; --bit) {
        PutBit(writer, static_cast<int>((value >> bit) & 1u));
        PutBit(writer, bit > 0 ? 1 : 0);
    }
}

void PutShortMatchCode(ApLibWriter& writer, std::uint8_t code) {
    PutBit(writer, 1);
    PutBit(writer, 1);
    PutBit(writer, 0);
    writer.Output.push_back(code);
}

} // namespace

ApLibWriter StartApLibStream(std::uint8_t firstByte, std::size_t expectedSize) {
    ApLibWriter writer;
    writer.Output.reserve(expectedSize);
    writer.Output.push_back(firstByte);
    writer.Output.push_back(0);
    return writer;
}

void WriteApLibItem(ApLibWriter& writer, std::uint8_t byte, int length, int offset) {
    if (length == 1) {
        if (offset == 0 && byte != 0) {
            PutBit(writer, 0);
            writer.Output.push_back(byte);
        } else {
            PutBit(writer, 1);
            PutBit(writer, 1);
            PutBit(writer, 1);
            for (int bit = 3; bit >= 0; --bit) {
                PutBit(writer, (offset >> bit) & 1);
            }
        }
        writer.AfterMatch = false;
        return;
    }
    if (offset == writer.LastOffset && !writer.AfterMatch) {
        PutBit(writer, 1);
        PutBit(writer, 0);
        PutGamma(writer, 2);
        PutGamma(writer, static_cast<std::uint32_t>(length));
    } else if (length <= 3 && offset >= 1 && offset <= 127) {
        // Offset 5 with length 3 gives code 11.
        PutShortMatchCode(writer, static_cast<std::uint8_t>(offset * 2 + (length - 2)));
    } else {
        const int adjustment = (offset < 128 || offset >= 32000) ? 2 : (offset >= 1280 ? 1 : 0);
        PutBit(writer, 1);
        PutBit(writer, 0);
        // After a non-match item the high part is raised by 3, since 2 there means a repeat match.
        // For example, offset 1300 after a literal gives gamma 8, byte 20 and, with adjustment 1,
        // gamma 4 for length 5.
        PutGamma(writer, static_cast<std::uint32_t>(offset / 256 + (writer.AfterMatch ? 2 : 3)));
        writer.Output.push_back(static_cast<std::uint8_t>(offset % 256));
        PutGamma(writer, static_cast<std::uint32_t>(length - adjustment));
    }
    writer.LastOffset = offset;
    writer.AfterMatch = true;
}

std::vector<std::uint8_t> FinishApLibStream(ApLibWriter& writer) {
    PutShortMatchCode(writer, 0);
    // Shifts the held bits up until the leading 1 reaches bit 8, padding with zeros, so 0b1011
    // (three bits held) becomes 0x60 after the cast.
    while (writer.Accumulator < 256) {
        writer.Accumulator *= 2;
    }
    writer.Output[writer.BitByteIndex] = static_cast<std::uint8_t>(writer.Accumulator);
    return std::move(writer.Output);
}

int CountAgreeing(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    int count = 0;
    while (count + 8 <= limit) {
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, a + count, 8);
        std::memcpy(&wordB, b + count, 8);
        const std::uint64_t difference = wordA ^ wordB;
        if (difference != 0) {
            // A load puts the lowest address in the least significant byte here, so trailing zero
            // bits count the agreeing bytes; a difference of 0x00FF0000 gives 16, which is two
            // bytes.
            if constexpr (std::endian::native == std::endian::little) {
                return count + std::countr_zero(difference) / 8;
            } else {
                return count + std::countl_zero(difference) / 8;
            }
        }
        count += 8;
    }
    while (count < limit && a[count] == b[count]) {
        ++count;
    }
    return count;
}

} // namespace kestrow
