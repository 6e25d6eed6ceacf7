// ZX7 encoder (the stream is described in decompress/Zx7.hpp). An optimal parse: over offsets 1
// to 2176 and lengths 2 to 255 (the format allows lengths up to 65536), it finds the way to code
// the input in the fewest bits. Among ways of equal cost it keeps a literal over a match, and
// among matches the one priced first: each position prices its lengths in increasing order, each
// at the nearest offset that reaches it. An empty input gives an empty stream.
#include "compress/Zx7.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace kestrow {
namespace {

constexpr std::size_t MaxShortOffset = 128;
constexpr std::size_t MaxOffset = 2176;
constexpr std::size_t MaxLength = 255;

// Per input position: the match that ends there on the cheapest way found to encode bytes 0 to
// the position inclusive. After the trace-back, the record at the first position of each item on
// the chosen path holds that item instead.
struct Optimal {
    std::uint16_t Offset = 0; // 0 when the position is reached by a literal
    std::uint8_t Length = 0;
};

struct CheapestPath {
    std::vector<Optimal> Items;
    std::uint64_t Bits = 0; // of all items, first byte included
};

// Costs of the latest positions, position p at p % 256: a match reaches back at most 255 bytes.
constexpr std::size_t CostSlots = 256;

// A node of the tree of earlier positions that end in the same byte pair: the older positions
// whose bytes, read backwards, sort before or after the node's. 0 means none.
struct MatchNode {
    std::size_t Smaller = 0;
    std::size_t Larger = 0;
};

// Position p uses node p % 4096, which no other position inside the window shares.
constexpr std::size_t NodeSlots = 4096;
static_assert(NodeSlots > MaxOffset);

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

// Length of the match of the bytes ending at position i with those ending at the earlier
// position, given that `known` of them already match: at most 255, and never reaching before
// byte 0.
std::size_t MeasureMatch(const std::vector<std::uint8_t>& input, std::size_t i, std::size_t earlier,
                         std::size_t known) {
    const std::size_t limit = std::min(MaxLength, earlier + 1);
    std::size_t length = known;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the byte at the highest address is the most significant one.
        while (length + 8 <= limit) {
            std::uint64_t later = 0;
            std::uint64_t before = 0;
            std::memcpy(&later, &input[i - length - 7], 8);
            std::memcpy(&before, &input[earlier - length - 7], 8);
            if (later != before) {
                return length + static_cast<std::size_t>(std::countl_zero(later ^ before)) / 8;
            }
            length += 8;
        }
    }
    while (length < limit && input[i - length] == input[earlier - length]) {
        ++length;
    }
    return length;
}

// Fills each position with its cheapest encoding. Each length is priced at the smallest offset
// that reaches it, lengths in increasing order; a choice is replaced only by a strictly cheaper
// one, so a literal wins a tie and otherwise the first priced match does.
//
// The earlier positions in the window that end in the same byte pair form one binary search
// tree per pair, ordered by their bytes read backwards (up to 255 of them), every node newer
// than the nodes below it. The search for position i meets, from the newest to the oldest, the
// positions that no newer one separates from i in that order. For every length, the newest
// position that matches i over that length is among them, and it is the first of them that
// does: pricing at each position only the lengths it adds prices every length at its nearest
// offset, while the search visits a handful of the hundreds of positions a frequent pair has.
// The search also makes i the new root, splitting the tree along its path.
CheapestPath FindCheapestPaths(const std::vector<std::uint8_t>& input) {
    const std::size_t size = input.size();
    std::vector<Optimal> optimal(size);
    std::array<std::uint64_t, CostSlots> cost{};
    std::vector<std::size_t> pairRoot(65536, 0);
    std::vector<MatchNode> nodes(NodeSlots);

    cost[0] = 8;
    for (std::size_t i = 1; i < size; ++i) {
        std::uint64_t cheapest = cost[(i - 1) % CostSlots] + 9;
        Optimal choice;
        std::size_t best = 1;

        const std::size_t key = std::size_t{input[i - 1]} * 256 + input[i];
        std::size_t candidate = pairRoot[key];
        pairRoot[key] = i;
        // Where the next position found to sort before or after i is hung, and how many bytes
        // the last positions found on either side share with i: every position still below
        // lies between them and shares at least the fewer of the two.
        MatchNode& root = nodes[i % NodeSlots];
        std::size_t* smallerLink = &root.Smaller;
        std::size_t* largerLink = &root.Larger;
        std::size_t smallerLength = 2;
        std::size_t largerLength = 2;
        for (;;) {
            if (candidate == 0 || i - candidate > MaxOffset) {
                // Everything below is older still: out of reach for good.
                *smallerLink = 0;
                *largerLink = 0;
                break;
            }
            const std::size_t length =
                MeasureMatch(input, i, candidate, std::min(smallerLength, largerLength));
            if (length > best) {
                const std::size_t offset = i - candidate;
                // Lengths whose codes are equally long cost the same apart from where they start.
                for (std::size_t l = best + 1; l <= length;) {
                    const std::size_t last = std::min(length, 2 * std::bit_floor(l - 1));
                    const std::uint64_t matchBits = CountMatchBits(offset, l);
                    for (; l <= last; ++l) {
                        const std::uint64_t bits = cost[(i - l) % CostSlots] + matchBits;
                        if (bits < cheapest) {
                            cheapest = bits;
                            choice.Offset = static_cast<std::uint16_t>(offset);
                            choice.Length = static_cast<std::uint8_t>(l);
                        }
                    }
                }
                best = length;
            }
            MatchNode& node = nodes[candidate % NodeSlots];
            if (length == MaxLength) {
                // The same 255 bytes: i takes the older position's place, which can never be
                // the nearer match again.
                *smallerLink = node.Smaller;
                *largerLink = node.Larger;
                break;
            }
            // The shorter run of bytes (one that reaches byte 0) sorts first.
            if (length > candidate || input[candidate - length] < input[i - length]) {
                *smallerLink = candidate;
                smallerLink = &node.Larger;
                smallerLength = length;
                candidate = node.Larger;
            } else {
                *largerLink = candidate;
                largerLink = &node.Smaller;
                largerLength = length;
                candidate = node.Smaller;
            }
        }
        cost[i % CostSlots] = cheapest;
        optimal[i] = choice;
    }
    return {std::move(optimal), cost[(size - 1) % CostSlots]};
}

} // namespace

std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    CheapestPath path = FindCheapestPaths(input);
    std::vector<Optimal>& optimal = path.Items;

    // Walk back from the last position, moving each match on the path to its first position so
    // that the items can be read forwards; a literal already sits at its own position.
    for (std::size_t p = input.size() - 1; p != 0;) {
        const Optimal item = optimal[p];
        if (item.Length == 0) {
            --p;
            continue;
        }
        const std::size_t first = p + 1 - item.Length;
        optimal[first] = item;
        p = first - 1;
    }

    std::vector<std::uint8_t> output;
    // The items and the 18-bit end marker; every bit byte but the last is full.
    output.reserve((path.Bits + 25) / 8);
    output.push_back(input[0]);
    BitWriter writer{output};
    for (std::size_t p = 1; p < input.size();) {
        const Optimal& item = optimal[p];
        if (item.Length == 0) {
            writer.WriteBit(0);
            output.push_back(input[p]);
            ++p;
            continue;
        }
        writer.WriteBit(1);
        WriteGammaCode(writer, item.Length - 1);
        if (item.Offset <= MaxShortOffset) {
            output.push_back(static_cast<std::uint8_t>(item.Offset - 1));
        } else {
            const int far = item.Offset - 129;
            output.push_back(static_cast<std::uint8_t>((far & 0x7F) | 0x80));
            for (int bit = 0x400; bit > 0x40; bit >>= 1) {
                writer.WriteBit(far & bit);
            }
        }
        p += item.Length;
    }
    writer.WriteBit(1);
    for (int i = 0; i < 16; ++i) {
        writer.WriteBit(0);
    }
    writer.WriteBit(1);
    return output;
}

} // namespace kestrow
