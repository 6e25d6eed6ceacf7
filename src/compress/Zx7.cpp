// ZX7 encoders (the stream is described in decompress/Zx7.hpp). Both are optimal parses over
// offsets 1 to 2176: they find the way to code the input in the fewest bits.
//
// CompressZx7 takes lengths 2 to 255. Among ways of equal cost it keeps a literal over a match,
// and among matches the one priced first: each position prices its lengths in increasing order,
// each at the nearest offset that reaches it.
//
// CompressZx7Long takes every length the format carries, 2 to 65536. The cheapest way to code the
// bytes up to a position never costs less than the way to code fewer of them, so of lengths whose
// codes are equally long only the longest needs pricing; up to 255 bytes it finds the nearest
// offset of each length as CompressZx7 does, and a match found at 255 bytes is followed back to
// its full length (at the nearest offset that reaches 255) and then forward byte by byte. It
// prices everything CompressZx7 prices, so its stream is never larger. Ties between ways of equal
// cost are broken as they come.
//
// An empty input gives an empty stream.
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
constexpr std::size_t MaxLongLength = 65536;

// Per input position: the match that ends there on the cheapest way found to encode bytes 0 to
// the position inclusive. After the trace-back, the record at the first position of each item on
// the chosen path holds that item instead.
struct Optimal {
    std::uint16_t Offset = 0; // 0 when the position is reached by a literal
    std::uint32_t Length = 0;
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
// position, given that `known` of them already match: at most `longest`, and never reaching
// before byte 0.
std::size_t MeasureMatch(const std::vector<std::uint8_t>& input, std::size_t i, std::size_t earlier,
                         std::size_t known, std::size_t longest = MaxLength) {
    const std::size_t limit = std::min(longest, earlier + 1);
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

// The earlier positions in the window that end in the same byte pair form one binary search
// tree per pair, ordered by their bytes read backwards (up to 255 of them), every node newer
// than the nodes below it. The search for position i meets, from the newest to the oldest, the
// positions that no newer one separates from i in that order. For every length, the newest
// position that matches i over that length is among them, and it is the first of them that
// does: a parse that takes from each position met only the lengths it adds gets every length at
// its nearest offset, while the search visits a handful of the hundreds of positions a frequent
// pair has. The search also makes i the new root, splitting the tree along its path.
struct MatchTree {
    const std::vector<std::uint8_t>& Input;
    std::vector<std::size_t> PairRoot = std::vector<std::size_t>(65536, 0);
    std::vector<MatchNode> Nodes = std::vector<MatchNode>(NodeSlots);

    // Calls visit(offset, length) for each position the search for i meets, nearest first, with
    // the length (at most 255) of its match with the bytes ending at i.
    template <typename Visit>
    void Search(std::size_t i, Visit&& visit) {
        const std::size_t key = std::size_t{Input[i - 1]} * 256 + Input[i];
        std::size_t candidate = PairRoot[key];
        PairRoot[key] = i;
        // Where the next position found to sort before or after i is hung, and how many bytes
        // the last positions found on either side share with i: every position still below
        // lies between them and shares at least the fewer of the two.
        MatchNode& root = Nodes[i % NodeSlots];
        std::size_t* smallerLink = &root.Smaller;
        std::size_t* largerLink = &root.Larger;
        std::size_t smallerLength = 2;
        std::size_t largerLength = 2;
        for (;;) {
            if (candidate == 0 || i - candidate > MaxOffset) {
                // Everything below is older still: out of reach for good.
                *smallerLink = 0;
                *largerLink = 0;
                return;
            }
            const std::size_t length =
                MeasureMatch(Input, i, candidate, std::min(smallerLength, largerLength));
            visit(i - candidate, length);
            MatchNode& node = Nodes[candidate % NodeSlots];
            if (length == MaxLength) {
                // The same 255 bytes: i takes the older position's place, which can never be
                // the nearer match again.
                *smallerLink = node.Smaller;
                *largerLink = node.Larger;
                return;
            }
            // The shorter run of bytes (one that reaches byte 0) sorts first.
            if (length > candidate || Input[candidate - length] < Input[i - length]) {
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
    }
};

// Fills each position with its cheapest encoding. Each length is priced at the smallest offset
// that reaches it, lengths in increasing order; a choice is replaced only by a strictly cheaper
// one, so a literal wins a tie and otherwise the first priced match does.
CheapestPath FindCheapestPaths(const std::vector<std::uint8_t>& input) {
    const std::size_t size = input.size();
    std::vector<Optimal> optimal(size);
    std::array<std::uint64_t, CostSlots> cost{};
    MatchTree tree{input};

    cost[0] = 8;
    for (std::size_t i = 1; i < size; ++i) {
        std::uint64_t cheapest = cost[(i - 1) % CostSlots] + 9;
        Optimal choice;
        std::size_t best = 1;
        tree.Search(i, [&](std::size_t offset, std::size_t length) {
            if (length <= best) {
                return;
            }
            // Lengths whose codes are equally long cost the same apart from where they start.
            for (std::size_t l = best + 1; l <= length;) {
                const std::size_t last = std::min(length, 2 * std::bit_floor(l - 1));
                const std::uint64_t matchBits = CountMatchBits(offset, l);
                for (; l <= last; ++l) {
                    const std::uint64_t bits = cost[(i - l) % CostSlots] + matchBits;
                    if (bits < cheapest) {
                        cheapest = bits;
                        choice.Offset = static_cast<std::uint16_t>(offset);
                        choice.Length = static_cast<std::uint32_t>(l);
                    }
                }
            }
            best = length;
        });
        cost[i % CostSlots] = cheapest;
        optimal[i] = choice;
    }
    return {std::move(optimal), cost[(size - 1) % CostSlots]};
}

// A match of more than 255 bytes ending at the current position, followed from where it was
// found; Length is 0 when there is none.
struct LongMatch {
    std::size_t Offset = 0;
    std::size_t Length = 0;
};

// Fills each position with its cheapest encoding over lengths up to 65536. Lengths whose codes
// are equally long are priced at the longest of them that an offset of either kind reaches
// (the cheapest way to fewer bytes costs no more); a choice is replaced only by a strictly
// cheaper one.
CheapestPath FindCheapestLongPaths(const std::vector<std::uint8_t>& input) {
    const std::size_t size = input.size();
    std::vector<Optimal> optimal(size);
    std::vector<std::uint64_t> cost(size);
    MatchTree tree{input};
    // The offsets the search adds lengths with, nearest first, each with its length.
    std::vector<Optimal> longer;
    LongMatch nearMatch; // at offsets 1 to 128
    LongMatch anyMatch;

    // Carries a long match on by the byte at i, or finds one at the nearest offset that
    // reaches 255 bytes.
    const auto follow = [&](std::size_t i, LongMatch& match, bool nearOnly) {
        if (match.Length != 0 && input[i] == input[i - match.Offset]) {
            match.Length = std::min(match.Length + 1, MaxLongLength);
            return;
        }
        match = {};
        for (const Optimal& found : longer) {
            if (nearOnly && found.Offset > MaxShortOffset) {
                return;
            }
            if (found.Length == MaxLength) {
                match.Offset = found.Offset;
                match.Length = MeasureMatch(input, i, i - found.Offset, MaxLength, MaxLongLength);
                return;
            }
        }
    };

    cost[0] = 8;
    for (std::size_t i = 1; i < size; ++i) {
        longer.clear();
        tree.Search(i, [&](std::size_t offset, std::size_t length) {
            if (longer.empty() || length > longer.back().Length) {
                longer.push_back(
                    {static_cast<std::uint16_t>(offset), static_cast<std::uint32_t>(length)});
            }
        });
        follow(i, nearMatch, true);
        follow(i, anyMatch, false);

        // The longest match at a short offset, and at any offset.
        std::size_t nearLongest = 1;
        std::size_t longest = 1;
        for (const Optimal& found : longer) {
            if (found.Length >= 2 && found.Offset <= MaxShortOffset) {
                nearLongest = found.Length;
            }
            longest = std::max<std::size_t>(longest, found.Length);
        }
        for (const LongMatch& match : {nearMatch, anyMatch}) {
            if (match.Offset <= MaxShortOffset) {
                nearLongest = std::max(nearLongest, match.Length);
            }
            longest = std::max(longest, match.Length);
        }
        // The nearest offset that reaches `length`, at most 128 back when `nearOnly`.
        const auto offsetReaching = [&](std::size_t length, bool nearOnly) -> std::size_t {
            for (const Optimal& found : longer) {
                if (found.Length >= length && (!nearOnly || found.Offset <= MaxShortOffset)) {
                    return found.Offset;
                }
            }
            for (const LongMatch& match : {nearMatch, anyMatch}) {
                if (match.Length >= length && (!nearOnly || match.Offset <= MaxShortOffset)) {
                    return match.Offset;
                }
            }
            return 0;
        };

        std::uint64_t cheapest = cost[i - 1] + 9;
        Optimal choice;
        const auto price = [&](std::size_t length, bool nearOnly) {
            const std::size_t offset = offsetReaching(length, nearOnly);
            const std::uint64_t bits = cost[i - length] + CountMatchBits(offset, length);
            if (bits < cheapest) {
                cheapest = bits;
                choice.Offset = static_cast<std::uint16_t>(offset);
                choice.Length = static_cast<std::uint32_t>(length);
            }
        };
        // Lengths low to high share one code length; short offsets serve up to nearLongest.
        for (std::size_t low = 2, high = 2; low <= longest; low = high + 1, high *= 2) {
            if (low <= nearLongest) {
                price(std::min(high, nearLongest), true);
            }
            if (high > nearLongest && longest >= std::max(low, nearLongest + 1)) {
                price(std::min(high, longest), false);
            }
        }
        cost[i] = cheapest;
        optimal[i] = choice;
    }
    return {std::move(optimal), cost[size - 1]};
}

// The stream of the cheapest path: the items are read from its last position back.
std::vector<std::uint8_t> WritePath(const std::vector<std::uint8_t>& input, CheapestPath path) {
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
        WriteGammaCode(writer, static_cast<int>(item.Length) - 1);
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

} // namespace

std::vector<std::uint8_t> CompressZx7(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    return WritePath(input, FindCheapestPaths(input));
}

std::vector<std::uint8_t> CompressZx7Long(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    return WritePath(input, FindCheapestLongPaths(input));
}

} // namespace kestrow
