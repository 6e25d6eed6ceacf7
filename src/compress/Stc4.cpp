// STC4 encoder (the stream is described in decompress/Stc4.hpp). A group equal to the previous
// one extends a run, written as soon as it reaches 31 groups, or when a different group comes or
// the input ends. A different group takes a difference record when that is strictly shorter than
// its STC0 group record (fewer bytes change than the group record has literals), and the group
// record otherwise. A partial group at the end of the input is left out.
#include "compress/Stc4.hpp"

#include "compress/Stc0.hpp"

#include <cstring>

namespace kestrow {

std::vector<std::uint8_t> CompressStc4(const std::vector<std::uint8_t>& input) {
    // Sized once, above the worst case of 5 bytes per group and the end marker, and cut to
    // length at the end, so no write checks the capacity.
    std::vector<std::uint8_t> output(input.size() / 4 * 5 + 8);
    std::uint8_t* out = output.data();
    std::uint8_t previous[4] = {};
    unsigned runCount = 0;
    int literalCount = 0;
    for (std::size_t offset = 0; offset + 4 <= input.size(); offset += 4) {
        const std::uint8_t* group = input.data() + offset;
        const bool first = offset == 0;
        if (!first && std::memcmp(group, previous, 4) == 0) {
            // A run is written in pieces of 31 the moment it reaches that length.
            if (++runCount == 31) {
                *out++ = 0x1F;
                runCount = 0;
            }
            continue;
        }
        if (runCount > 0) {
            *out++ = static_cast<std::uint8_t>(runCount);
            runCount = 0;
        }
        // The group record goes in place; a shorter difference record may overwrite it.
        *out = EncodeStc0Group(group, out + 1, literalCount);
        if (!first && literalCount >= 2) {
            unsigned mask = 0;
            int differing = 0;
            for (int j = 0; j < 4; ++j) {
                const unsigned differs = group[j] != previous[j];
                mask |= differs << (3 - j);
                differing += static_cast<int>(differs);
            }
            // Only when strictly shorter than the group record; a tie keeps the group record.
            if (differing < literalCount) {
                *out++ = static_cast<std::uint8_t>(0x20 | mask);
                for (int j = 0; j < 4; ++j) {
                    if (mask & (0x08u >> j)) {
                        *out++ = group[j];
                    }
                }
                std::memcpy(previous, group, 4);
                continue;
            }
        }
        out += 1 + literalCount;
        std::memcpy(previous, group, 4);
    }
    if (runCount > 0) {
        *out++ = static_cast<std::uint8_t>(runCount);
    }
    *out++ = 0x00;
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

} // namespace kestrow
