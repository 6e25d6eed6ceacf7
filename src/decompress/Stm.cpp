// Reads the STM stream described in decompress/Stm.hpp.
#include "decompress/Stm.hpp"

#include <string>

namespace kestrow {
namespace {

// size_t's largest value, which no byte offset reaches, so it marks that no high-part change is
// waiting.
constexpr std::size_t NoChange = static_cast<std::size_t>(-1);

[[noreturn]] void ThrowMalformed(const std::string& what) {
    throw DecompressError("STM stream: " + what + ".");
}

// Writes low byte then high byte.
void AppendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

} // namespace

StmDecoded DecompressStm(const std::vector<std::uint8_t>& stream, std::size_t maxOutput) {
    const std::size_t size = stream.size();
    if (size == 0) {
        ThrowMalformed("truncated at byte 0 (width header)");
    }
    StmDecoded decoded;
    // The width only passes through to the caller; the decoding below never reads it.
    decoded.Width = stream[0];
    std::vector<std::uint8_t>& out = decoded.Words;

    std::uint32_t highPart = 0;
    // The high part in force before the last change; used only when that change was temporary.
    std::uint32_t restoredHighPart = 0;
    bool temporary = false;
    std::size_t changeAt = NoChange; // offset of a high-part change still waiting for its run
    std::size_t position = 1;
    for (;;) {
        // Running out of bytes before the 0x00 command is always an error, including a stream of
        // only the width byte.
        if (position >= size) {
            ThrowMalformed("missing end byte after byte " + std::to_string(size - 1));
        }
        const std::size_t commandAt = position++;
        const std::uint8_t command = stream[commandAt];
        if (command == 0x00) {
            if (changeAt != NoChange) {
                ThrowMalformed("high-part change at byte " + std::to_string(changeAt) +
                               " is followed by the end byte");
            }
            break;
        }
        // Command 0x16 (00010110) has low bits 10 and bit 2 set: a temporary change to high part
        // 0x16 >> 3 = 2.
        if ((command & 3u) == 2) {
            if (changeAt != NoChange) {
                ThrowMalformed("high-part change at byte " + std::to_string(changeAt) +
                               " is followed by another at byte " + std::to_string(commandAt));
            }
            temporary = (command & 4u) != 0;
            // Saved on every change, temporary or not, so the value restored is the high part just
            // before this change.
            restoredHighPart = highPart;
            highPart = command >> 3;
            changeAt = commandAt;
            continue;
        }

        const bool isRaw = (command & 3u) == 0;
        // Raw 0x04 is 1 word; repeat 0x05 is 1 + 2 = 3 words; increment 0x03 is 0 + 2 = 2. A raw
        // length of 0 would be the byte 0x00, the end byte, so raw runs are never empty.
        const std::size_t length = isRaw ? command >> 2 : (command >> 2) + 2u;
        const std::size_t operands = isRaw ? length : 1;
        // position is at most size here (commandAt < size), so the subtraction cannot wrap.
        if (size - position < operands) {
            ThrowMalformed("truncated at byte " + std::to_string(size) + " (run at byte " +
                           std::to_string(commandAt) + ")");
        }
        // Each word is 2 output bytes; comparing against the remaining room avoids overflowing the
        // sum.
        if (2 * length > maxOutput - out.size()) {
            ThrowMalformed("run at byte " + std::to_string(commandAt) + " passes the limit of " +
                           std::to_string(maxOutput) + " output bytes");
        }
        if (isRaw) {
            for (std::size_t i = 0; i < length; ++i) {
                AppendWord(out, highPart << 8 | stream[position + i]);
            }
        } else if ((command & 3u) == 1) {
            const std::uint32_t word = highPart << 8 | stream[position];
            for (std::size_t i = 0; i < length; ++i) {
                AppendWord(out, word);
            }
        } else {
            const std::uint32_t first = highPart << 8 | stream[position];
            // High part 0 and byte FE with command 0x0B (length 4) give 00FE, 00FF, 0100, 0101,
            // and the high part becomes 01.
            const std::uint32_t last = first + static_cast<std::uint32_t>(length) - 1;
            if (last > 0xFFFF) {
                ThrowMalformed("incrementing run at byte " + std::to_string(commandAt) +
                               " counts past word FFFF");
            }
            for (std::uint32_t word = first; word <= last; ++word) {
                AppendWord(out, word);
            }
            // A carry keeps the higher part for later runs unless a temporary change restores the
            // old one just below.
            highPart = last >> 8;
        }
        position += operands;
        // The restore follows the carry update, so a temporary change undoes the carry too.
        if (temporary) {
            highPart = restoredHighPart;
            temporary = false;
        }
        // This run consumed the waiting change, so a following change or the end byte is allowed
        // again.
        changeAt = NoChange;
    }
    // The loop only breaks just after the 0x00 command, so position then counts the bytes decoded.
    if (position != size) {
        ThrowMalformed("data continues after the end byte, at byte " + std::to_string(position));
    }
    return decoded;
}

} // namespace kestrow
