// ZX7 stream: one byte sequence that interleaves data bytes and bit bytes.
// - The first input byte comes first, as it is.
// - Then items, each led by a flag bit. Flag 0: a literal, one data byte. Flag 1: a match, its
//   length minus 1 as an Elias gamma code (k zero bits, then the k + 1 significant bits of the
//   value, top bit first), then an offset byte: 0x00-0x7F is offset 1-128; with bit 7 set, the
//   byte holds the low seven bits of offset - 129 and four more bits (bits 10 to 7) follow.
// - The stream ends with flag 1, sixteen 0 bits and a 1: a length code no real length has.
// - Bits fill a bit byte from 0x80 down to 0x01. A bit byte is placed at the end of the output
//   when its first bit is written, so it can sit before data bytes of the same or later items.
// The encoder is an optimal parse over offsets 1 to 2176 and lengths 2 to 255: it picks the
// cheapest path in bits, keeping a literal on a tie and the first priced match otherwise.
#include "compress/Zx7.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace kestrow {
namespace {

constexpr std::size_t MaxShortOffset = 128;
constexpr std::size_t MaxOffset = 2176;
constexpr std::size_t MaxLength = 255;

// Per input position: the cheapest way found to encode bytes 0 to the position inclusive.
// After the trace-back, Cost holds the position of the next item on the chosen path instead.
struct Optimal {
    std::uint64_t Cost = 0;
    std::int32_t Offset = 0; // 0 when the position is reached by a literal
    std::int32_t Length = 0;
};

struct BitWriter {
    std::vector<std::uint8_t>& Output;
    std::uint64_t BitByteIndex = 0;
    int Mask = 0; // next bit of the open bit byte; 0 when none is open

    // Any non-zero value writes a 1.
    void WriteBit(int value) {
        if (Mask == 0) {
            Mask = 0x80;
            BitByteIndex = Output.size();
            Output.push_back(0);
        }
        if (value != 0) {
            Output[BitByteIndex] |= static_cast<std::uint8_t>(Mask);
        }
        Mask >>= 1;
    }
};

// Bits of the gamma code of value (at least 1): 2k + 1 where 2^k <= value < 2^(k+1).
std::uint64_t CountGammaBits(std::size_t value) {
    return 2 * static_cast<std::uint64_t>(std::bit_width(value)) - 1;
}

std::uint64_t CountMatchBits(std::size_t offset, std::size_t length) {
    return 1 + (offset <= MaxShortOffset ? 8 : 12) + CountGammaBits(length - 1);
}

void WriteGammaCode(BitWriter& writer, int value) {
    int top = 1;
    while (top * 2 <= value) {
        writer.WriteBit(0);
        top *= 2;
    }
    for (; top > 0; top >>= 1) {
        writer.WriteBit(value & top);
    }
}

// Fills each position with its cheapest encoding. Candidates come from the chain of earlier
// positions ending in the same byte pair, nearest first, so each length is priced at the
// smallest offset that reaches it.
std::vector<Optimal> FindCheapestPaths(const std::vector<std::uint8_t>& input) {
    const std::size_t size = input.size();
    std::vector<Optimal> optimal(size);
    std::vector<std::uint64_t> pairHead(65536, 0);
    std::vector<std::uint64_t> pairChain(size, 0);
    // For each offset, the matching stretch seen when it was last examined: a scan at the next
    // position can jump over bytes already known to match.
    std::vector<std::uint64_t> runStart(MaxOffset + 1, 0);
    std::vector<std::uint64_t> runEnd(MaxOffset + 1, 0);

    optimal[0].Cost = 8;
    for (std::size_t i = 1; i < size; ++i) {
        optimal[i].Cost = optimal[i - 1].Cost + 9;
        const std::size_t key = std::size_t{input[i - 1]} * 256 + input[i];
        std::size_t best = 1;
        std::uint64_t* link = &pairHead[key];
        std::uint64_t candidate = *link;
        while (candidate != 0) {
            const std::size_t offset = i - candidate;
            if (offset > MaxOffset) {
                // The chain only grows older from here: drop the rest for good.
                *link = 0;
                break;
            }
            // Only a match longer than best is priced, and it needs byte i - best to match
            // too. Skipping the scan here leaves the run tables of this offset as they were;
            // they stay true, since they only record bytes that match.
            if (i < offset + best || input[i - best] != input[i - best - offset]) {
                link = &pairChain[candidate];
                candidate = *link;
                continue;
            }
            std::size_t length = 2;
            for (;;) {
                if (length > best) {
                    best = length;
                    const std::uint64_t cost =
                        optimal[i - length].Cost + CountMatchBits(offset, length);
                    if (cost < optimal[i].Cost) {
                        optimal[i].Cost = cost;
                        optimal[i].Offset = static_cast<std::int32_t>(offset);
                        optimal[i].Length = static_cast<std::int32_t>(length);
                    }
                } else if (runEnd[offset] != 0 && i + 1 == runEnd[offset] + length) {
                    length = std::min<std::size_t>(i - runStart[offset], best);
                }
                if (i < offset + length || input[i - length] != input[i - length - offset]) {
                    break;
                }
                if (++length > MaxLength) {
                    break;
                }
            }
            runStart[offset] = i + 1 - length;
            runEnd[offset] = i;
            link = &pairChain[candidate];
            candidate = *link;
            if (best >= MaxLength) {
                break;
            }
        }
        pairChain[i] = pairHead[key];
        pairHead[key] = i;
    }
    return optimal;
}

} // namespace

std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    std::vector<Optimal> optimal = FindCheapestPaths(input);

    // Walk back from the last position, turning each Cost on the path into a forward link.
    const std::size_t last = input.size() - 1;
    const std::uint64_t totalBits = optimal[last].Cost;
    optimal[last].Cost = 0;
    for (std::size_t p = last; p != 0;) {
        const std::size_t q = optimal[p].Length >= 2 ? p - optimal[p].Length : p - 1;
        optimal[q].Cost = p;
        p = q;
    }

    std::vector<std::uint8_t> output;
    // The items and the 18-bit end marker; every bit byte but the last is full.
    output.reserve((totalBits + 25) / 8);
    output.push_back(input[0]);
    BitWriter writer{output};
    for (std::size_t p = optimal[0].Cost; p != 0; p = optimal[p].Cost) {
        const Optimal& item = optimal[p];
        if (item.Length == 0) {
            writer.WriteBit(0);
            output.push_back(input[p]);
            continue;
        }
        writer.WriteBit(1);
        WriteGammaCode(writer, item.Length - 1);
        if (static_cast<std::size_t>(item.Offset) <= MaxShortOffset) {
            output.push_back(static_cast<std::uint8_t>(item.Offset - 1));
        } else {
            const int far = item.Offset - 129;
            output.push_back(static_cast<std::uint8_t>((far & 0x7F) | 0x80));
            for (int bit = 0x400; bit > 0x40; bit >>= 1) {
                writer.WriteBit(far & bit);
            }
        }
    }
    writer.WriteBit(1);
    for (int i = 0; i < 16; ++i) {
        writer.WriteBit(0);
    }
    writer.WriteBit(1);
    return output;
}

} // namespace kestrow
