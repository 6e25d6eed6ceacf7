// Reads the STC4 stream described in decompress/Stc4.hpp.
#include "decompress/Stc4.hpp"

#include "base/Text.hpp"
#include "decompress/Stc0.hpp"

#include <string>

namespace kestrow {
namespace {

// Prefixes every message with the format name and throws; it never returns.
[[noreturn]] void Fail(const std::string& what) {
    throw DecompressError("STC4 stream: " + what);
}

std::string At(std::size_t offset) {
    return " at byte " + std::to_string(offset);
}

std::string Hex(unsigned byte) {
    return "0x" + HexByte(static_cast<std::uint8_t>(byte));
}

} // namespace

std::vector<std::uint8_t> DecompressStc4(const std::vector<std::uint8_t>& stream,
                                         std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    // Zero-filled only to be defined: havePrevious keeps runs and differences from reading it
    // before the first group record fills it.
    std::uint8_t previous[4] = {};
    bool havePrevious = false;
    std::size_t offset = 0;
    while (offset < stream.size()) {
        const unsigned kind = stream[offset];
        if (kind == 0x00) {
            if (offset + 1 != stream.size()) {
                Fail("trailing data after the end marker" + At(offset) + ".");
            }
            if (output.size() % 32 != 0) {
                Fail("end marker" + At(offset) + " after " + std::to_string(output.size()) +
                     " bytes, not a whole number of 32-byte tiles.");
            }
            return output;
        }
        // Rejected before the run and difference tests, since these bytes match neither range and
        // would otherwise fall through to a group record.
        if (kind >= 0x30 && kind < 0x40) {
            Fail("reserved record byte " + Hex(kind) + At(offset) + ".");
        }
        // 0x00 has already ended the loop, so a run here is 0x01-0x1F and its kind is the repeat
        // count.
        const bool isRun = kind < 0x20;
        const bool isDifference = kind >= 0x20 && kind < 0x30;
        if ((isRun || isDifference) && !havePrevious) {
            Fail(std::string(isRun ? "run" : "difference") + " record" + At(offset) +
                 " has no previous group.");
        }
        // 0x20 flags no byte in bits 3-0, so it would repeat the previous group once, which a run
        // of 1 already expresses.
        if (kind == 0x20) {
            Fail("difference record" + At(offset) + " changes no byte.");
        }
        // Run 0x07 is 7 groups (28 bytes); a difference or group record always adds exactly one
        // group.
        const std::size_t groups = isRun ? kind : 1;
        // Rearranged against the limit so groups * 4 is not added to output.size(); output never
        // exceeds maxOutput, so the subtraction cannot wrap.
        if (groups * 4 > maxOutput - output.size()) {
            Fail("record" + At(offset) + " exceeds the output limit of " +
                 std::to_string(maxOutput) + " bytes.");
        }
        if (isRun) {
            for (std::size_t i = 0; i < groups; ++i) {
                output.insert(output.end(), previous, previous + 4);
            }
            offset += 1;
            // A run leaves previous unchanged and appends its own copies, so it skips the common
            // append at the end of the loop.
            continue;
        }
        if (isDifference) {
            std::size_t next = offset + 1;
            for (int j = 0; j < 4; ++j) {
                // 0x08 >> j maps group byte 0 to bit 3 and byte 3 to bit 0: kind 0x29 replaces
                // bytes 0 and 3 and reads two bytes.
                if (kind & (0x08u >> j)) {
                    if (next >= stream.size()) {
                        Fail("difference record" + At(offset) +
                             " is cut off by the end of the stream.");
                    }
                    previous[j] = stream[next++];
                }
            }
            offset = next;
        } else {
            // Writes straight into previous, so later runs and differences start from this group;
            // kind >= 0x40 here, which the shared decoder needs.
            offset = DecodeStc0GroupRecord(stream, offset, "STC4", previous);
            havePrevious = true;
        }
        output.insert(output.end(), previous, previous + 4);
    }
    // Also reached for an empty stream, reported at byte 0.
    Fail("missing end marker" + At(stream.size()) + " (the end of the stream).");
}

} // namespace kestrow
