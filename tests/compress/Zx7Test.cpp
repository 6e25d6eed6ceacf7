/*
 * Tests the ZX7 encoders against fixed streams and against two brute-force references built here.
 * CountCheapestBits finds the least bit count by dynamic programming over every literal/match
 * split with offsets 1 to 2176. EncodeByTryingEveryOffset runs the same search with fixed
 * tie-breaking, then walks its choices back from the end and writes the stream. CompressZx7 must
 * equal the reference in size and bytes. CompressZx7Long is held to the size found with the
 * 255-byte cap lifted, and must never come out larger than CompressZx7.
 */
#include "compress/Zx7.hpp"

#include "support/CorpusTiles.hpp"
#include "support/TileSamples.hpp"
#include "support/Zx7Streams.hpp"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;
using test::RandomBytes;

TEST(CompressZx7, WritesTheExpectedBytes) {
    for (const test::StreamCase& c : test::Zx7Streams()) {
        EXPECT_EQ(CompressZx7(c.Data), c.Stream) << c.Name;
    }
}

// Fewest bits over every literal/match split with offsets 1 to 2176 and lengths 2 to
// `longestMatch`, found by trying every offset at every position.
std::uint64_t CountCheapestBits(const Bytes& input, std::size_t longestMatch = 255) {
    // cost[i] is the fewest bits that encode input[0..i], the first byte included.
    std::vector<std::uint64_t> cost(input.size());
    std::vector<std::size_t> run(2177, 0); // bytes matching at offset d, ending at i
    // The first byte is stored raw, with no flag bit.
    cost[0] = 8;
    for (std::size_t i = 1; i < input.size(); ++i) {
        std::size_t longestShort = 0;
        std::size_t longest = 0;
        for (std::size_t d = 1; d <= 2176 && d <= i; ++d) {
            run[d] = input[i] == input[i - d] ? run[d] + 1 : 0;
            // Capping at i keeps byte 0 out of every match, so cost[i - length] always exists.
            const std::size_t usable = std::min<std::size_t>({run[d], i, longestMatch});
            longest = std::max(longest, usable);
            // longest is a running maximum over the nearest offsets, so at d = 128 it is the
            // longest match that a one-byte offset can reach.
            if (d <= 128) {
                longestShort = longest;
            }
        }
        // A literal costs a flag bit plus the byte.
        cost[i] = cost[i - 1] + 9;
        // Every length from 2 to longest can be reached, because the run that gives longest also
        // covers each shorter length.
        for (std::size_t length = 2; length <= longest; ++length) {
            std::uint64_t gamma = 1;
            // Gamma code of length - 1: length 2 gives 1 bit, and length 5 gives v = 4, then 2, so
            // 1 + 2 + 2 = 5 bits.
            for (std::size_t v = length - 1; v > 1; v >>= 1) {
                gamma += 2;
            }
            // A far offset is one byte plus four extra bits.
            const std::uint64_t offsetBits = length <= longestShort ? 8 : 12;
            // One flag bit marks a match.
            cost[i] = std::min(cost[i], cost[i - length] + 1 + offsetBits + gamma);
        }
    }
    return cost.back();
}

TEST(CompressZx7, FindsTheFewestBits) {
    const struct {
        std::size_t Size;
        unsigned Alphabet;
    } cases[] = {{40, 2}, {700, 2}, {700, 3}, {3000, 4}, {3000, 16}, {5000, 40}};
    for (const auto& c : cases) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            const Bytes input = RandomBytes(c.Size, seed, c.Alphabet);
            // Adding 18 end-marker bits and rounding up to whole bytes gives (bits + 25) / 8. For
            // example, a one-byte input costs 8 bits, and (8 + 25) / 8 = 4 bytes.
            EXPECT_EQ(CompressZx7(input).size(), (CountCheapestBits(input) + 25) / 8)
                << c.Size << " bytes of " << c.Alphabet << " values, seed " << seed;
        }
    }
}

// The stream written straight from the format's rules, by trying every offset at every position:
// offsets nearest first, each length priced at the first offset that reaches it, a choice
// replaced only by a strictly cheaper one.
Bytes EncodeByTryingEveryOffset(const Bytes& input) {
    // Length 0 marks a literal.
    struct Choice {
        std::size_t Offset = 0;
        std::size_t Length = 0;
    };
    const std::size_t size = input.size();
    std::vector<std::uint64_t> cost(size);
    std::vector<Choice> choice(size);
    std::vector<std::size_t> run(2177, 0); // bytes matching at offset d, ending at i
    cost[0] = 8;
    for (std::size_t i = 1; i < size; ++i) {
        cost[i] = cost[i - 1] + 9;
        // Lengths up to best were already priced at a nearer offset, so each offset only tries
        // longer ones. This prices each length at the nearest offset that reaches it.
        std::size_t best = 1;
        for (std::size_t d = 1; d <= 2176 && d <= i; ++d) {
            run[d] = input[i] == input[i - d] ? run[d] + 1 : 0;
            for (std::size_t length = best + 1; length <= std::min<std::size_t>(run[d], 255);
                 ++length) {
                // Length 300 gives bit_width(299) = 9, so 17 bits.
                const std::uint64_t gamma = 2 * std::bit_width(length - 1) - 1;
                const std::uint64_t bits = cost[i - length] + 1 + (d <= 128 ? 8 : 12) + gamma;
                // Strict comparison keeps the literal, or the earlier nearer choice, on a tie.
                if (bits < cost[i]) {
                    cost[i] = bits;
                    choice[i] = {d, length};
                }
                // best advances even when this length lost, so a farther offset never reprices it.
                best = length;
            }
        }
    }
    std::vector<std::size_t> ends; // of the items after the first byte, last one first
    // Walks back from the last byte, stepping over each match or literal, and stops at byte 0,
    // which is written raw.
    for (std::size_t p = size - 1; p != 0; p -= std::max<std::size_t>(choice[p].Length, 1)) {
        ends.push_back(p);
    }

    Bytes stream{input[0]};
    std::size_t bitByte = 0;
    int mask = 0;
    // Flag bits go in MSB first. A new flag byte is reserved in the stream only when its first bit
    // is needed, so data bytes written later land after it.
    const auto writeBit = [&](bool one) {
        if (mask == 0) {
            mask = 0x80;
            bitByte = stream.size();
            stream.push_back(0);
        }
        stream[bitByte] |= one ? mask : 0;
        mask >>= 1;
    };
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const Choice item = choice[*end];
        // Literal: flag 0, then the byte itself.
        if (item.Length == 0) {
            writeBit(false);
            stream.push_back(input[*end]);
            continue;
        }
        writeBit(true);
        const int value = static_cast<int>(item.Length) - 1;
        const int width = std::bit_width(static_cast<unsigned>(value));
        // Elias gamma: width - 1 zeros, then the value's width bits from the top. For length 5
        // that is value 4 and bits 00 then 100.
        for (int k = 1; k < width; ++k) {
            writeBit(false);
        }
        for (int k = width - 1; k >= 0; --k) {
            writeBit((value >> k) & 1);
        }
        // Offsets 1 to 128 take one byte holding offset - 1, with the top bit clear.
        if (item.Offset <= 128) {
            stream.push_back(static_cast<std::uint8_t>(item.Offset - 1));
        } else {
            // far runs 0 to 2047. Its low 7 bits go in a byte with the top bit set, and bits 10 to
            // 7 follow as four flag bits.
            const std::size_t far = item.Offset - 129;
            stream.push_back(static_cast<std::uint8_t>(0x80 | (far & 0x7F)));
            for (int k = 10; k >= 7; --k) {
                writeBit((far >> k) & 1);
            }
        }
    }
    // End marker: a match flag, sixteen zero bits and a one, 18 bits in all.
    writeBit(true);
    for (int k = 0; k < 16; ++k) {
        writeBit(false);
    }
    writeBit(true);
    return stream;
}

// Runs, stretches over a few byte values, and copies of earlier bytes from 1 to 2300 back with
// an odd byte changed now and then: many matches of equal cost at different offsets, some
// reaching the 255-byte cap.
Bytes MixedRepeats(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Starting with one byte keeps the offset range non-empty, so the modulo never divides by
    // zero.
    Bytes bytes{0};
    while (bytes.size() < size) {
        // Lengths reach 300, past the 255-byte cap.
        const std::size_t length = 1 + random() % 300;
        const unsigned kind = random() % 3;
        const std::size_t offset = 1 + random() % std::min<std::size_t>(bytes.size(), 2300);
        const auto value = static_cast<std::uint8_t>(random() % 4);
        for (std::size_t k = 0; k < length; ++k) {
            if (kind == 0) {
                bytes.push_back(value);
            } else if (kind == 1) {
                bytes.push_back(static_cast<std::uint8_t>(random() % 4));
            } else {
                // The copy can read bytes pushed in this same pass, so an offset shorter than the
                // length repeats periodically.
                const std::uint8_t copy = bytes[bytes.size() - offset];
                // About one byte in 200 has its low bit flipped, which breaks long matches.
                bytes.push_back(random() % 200 == 0 ? copy ^ 1 : copy);
            }
        }
    }
    // The last stretch may overshoot the size and is trimmed.
    bytes.resize(size);
    return bytes;
}

// Both random mixed repeats and two-colour tile data must give byte-identical streams, not just
// equal sizes.
TEST(CompressZx7, WritesTheSameStreamAsTryingEveryOffset) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const Bytes input = MixedRepeats(8000, seed);
        EXPECT_EQ(CompressZx7(input), EncodeByTryingEveryOffset(input)) << "seed " << seed;
    }
    const Bytes tiles = test::TwoColourTileData(300);
    EXPECT_EQ(CompressZx7(tiles), EncodeByTryingEveryOffset(tiles)) << "tile data";
}

TEST(CompressZx7Long, WritesAMatchLongerThan255BytesAsOne) {
    // 5A, then flag 1, the length 300 as the gamma code of 299 (eight 0 bits, then 100101011),
    // offset byte 00 (1 back), and the end marker. Stopping at 255 bytes takes two matches.
    const Bytes run(301, 0x5A);
    EXPECT_EQ(CompressZx7Long(run), (Bytes{0x5A, 0x80, 0x4A, 0xE0, 0x00, 0x00, 0x10}));
    EXPECT_EQ(CompressZx7(run).size(), 9u);
}

// A longestMatch of 65536 lifts the 255-byte cap, so the reference allows any match length the
// input holds.
TEST(CompressZx7Long, FindsTheFewestBits) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (const unsigned alphabet : {2u, 4u, 40u}) {
        inputs.push_back({"3000 bytes of " + std::to_string(alphabet) + " values",
                          RandomBytes(3000, alphabet, alphabet)});
    }
    inputs.push_back({"runs of 300 to 5000 bytes",
                      test::Concat({Bytes(300, 0), RandomBytes(40, 1), Bytes(5000, 0x11),
                                    Bytes(1000, 0x12), RandomBytes(40, 2), Bytes(700, 0)})});
    Bytes copied = RandomBytes(1500, 3);
    copied.insert(copied.end(), copied.begin() + 200, copied.begin() + 1100);
    inputs.push_back({"900 bytes copied from 1300 back", copied});
    for (const auto& [name, input] : inputs) {
        EXPECT_EQ(CompressZx7Long(input).size(), (CountCheapestBits(input, 65536) + 25) / 8)
            << name;
    }
}

// Holds on generated repeats and on each corpus picture's planar tile data.
TEST(CompressZx7Long, IsNeverLargerThanCompressZx7) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const Bytes input = MixedRepeats(20000, seed);
        EXPECT_LE(CompressZx7Long(input).size(), CompressZx7(input).size()) << "seed " << seed;
    }
    for (const test::CorpusTiles& picture : test::HomebrewTileData()) {
        EXPECT_LE(CompressZx7Long(picture.Planar).size(), CompressZx7(picture.Planar).size())
            << picture.Name;
    }
}

} // namespace
} // namespace kestrow
