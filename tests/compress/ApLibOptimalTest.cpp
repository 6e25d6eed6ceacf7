// The smallest aPLib stream: streams worked out by hand where the cheapest parse is known, as few
// bits as any parse on inputs small enough to try every one, and never larger than the greedy
// stream (smaller on every real picture).
#include "compress/ApLibOptimal.hpp"

#include "compress/ApLib.hpp"
#include "support/Bytes.hpp"
#include "support/CorpusTiles.hpp"
#include "support/TileSamples.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::RandomBytes;

TEST(CompressApLibOptimal, WritesTheStreamsWorkedOutByHand) {
    const struct {
        std::string Name;
        Bytes Data;
        Bytes Stream;
        std::size_t GreedySize;
    } cases[] = {
        // B; literal C (9 bits), one-byte copies from 1 and 3 back (7 each), C B C as a short
        // match from 2 back (11): 34 bits. Taking the longest copy at each step, B C from 3 back
        // then B C from 2 back as short matches, costs 38 bits and one byte more.
        {"a shorter match first",
         {0x42, 0x43, 0x43, 0x42, 0x43, 0x42, 0x43},
         {0x42, 0x71, 0x43, 0xE7, 0xB0, 0x05, 0x00},
         8},
        // A, seven literals, A B C D as a long match from 8 back (14 bits), literal X, then F G H
        // as a repeat match at the last offset (6 bits, where a short match costs 11).
        {"a repeat match after a changed byte",
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x41, 0x42, 0x43, 0x44, 0x58, 0x46, 0x47,
          0x48},
         {0x41, 0x01, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x42, 0x08, 0x58, 0x2C, 0x00},
         14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompressApLibOptimal(c.Data), c.Stream) << c.Name;
        EXPECT_EQ(CompressApLib(c.Data).size(), c.GreedySize) << c.Name;
    }
}

std::uint64_t GammaBits(std::uint64_t value) {
    return 2 * (std::bit_width(value) - 1);
}

// The fewest bits of the items after the first byte over every parse: in every state (the last
// offset or none, and whether a match came last) at every position, every literal, one-byte
// item, short, long and repeat match the format allows.
std::uint64_t CountFewestBits(const Bytes& input) {
    constexpr std::uint64_t Unreached = std::numeric_limits<std::uint64_t>::max() / 2;
    const std::size_t n = input.size();
    std::vector<std::uint64_t> bits((n + 1) * (n + 1) * 2, Unreached);
    const auto at = [&](std::size_t position, std::size_t lastOffset,
                        bool afterMatch) -> std::uint64_t& {
        return bits[(position * (n + 1) + lastOffset) * 2 + (afterMatch ? 1 : 0)];
    };
    const auto lower = [](std::uint64_t& slot, std::uint64_t value) {
        slot = std::min(slot, value);
    };
    at(1, 0, false) = 0;
    for (std::size_t p = 1; p < n; ++p) {
        bool oneByte = input[p] == 0;
        for (std::size_t d = 1; d <= 15 && d <= p; ++d) {
            oneByte = oneByte || input[p - d] == input[p];
        }
        const auto agreeing = [&](std::size_t offset) {
            std::size_t length = 0;
            while (p + length < n && input[p + length] == input[p + length - offset]) {
                ++length;
            }
            return length;
        };
        // A fresh match does not depend on the last offset: only on whether a match came last.
        std::uint64_t cheapest[2] = {Unreached, Unreached};
        for (std::size_t last = 0; last < p; ++last) {
            for (const bool afterMatch : {false, true}) {
                const std::uint64_t here = at(p, last, afterMatch);
                cheapest[afterMatch ? 1 : 0] = std::min(cheapest[afterMatch ? 1 : 0], here);
                if (here == Unreached) {
                    continue;
                }
                lower(at(p + 1, last, false), here + (oneByte ? 7 : 9));
                if (!afterMatch && last != 0) {
                    const std::size_t longest = agreeing(last);
                    for (std::size_t l = 2; l <= longest; ++l) {
                        lower(at(p + l, last, true), here + 4 + GammaBits(l));
                    }
                }
            }
        }
        for (std::size_t offset = 1; offset <= p; ++offset) {
            const std::size_t longest = agreeing(offset);
            const std::size_t adjustment =
                offset < 128 || offset >= 32000 ? 2 : (offset >= 1280 ? 1 : 0);
            for (const bool afterMatch : {false, true}) {
                const std::uint64_t here = cheapest[afterMatch ? 1 : 0];
                if (here == Unreached) {
                    continue;
                }
                for (std::size_t l = 2; l <= longest; ++l) {
                    if (offset <= 127 && l <= 3) {
                        lower(at(p + l, offset, true), here + 11);
                    }
                    if (l >= 2 + adjustment) {
                        lower(at(p + l, offset, true),
                              here + 2 + GammaBits(offset / 256 + (afterMatch ? 2 : 3)) + 8 +
                                  GammaBits(l - adjustment));
                    }
                }
            }
        }
    }
    std::uint64_t fewest = Unreached;
    for (std::size_t last = 0; last < n; ++last) {
        fewest = std::min({fewest, at(n, last, false), at(n, last, true)});
    }
    return fewest;
}

// Random bytes over a few values with copies of earlier stretches, an odd byte changed in them:
// repeat matches, short matches and one-byte items all compete.
Bytes CopiesWithChanges(std::size_t size, unsigned alphabet, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes = RandomBytes(size, seed, alphabet);
    for (int copy = 0; copy < 5 && size > 40; ++copy) {
        const std::size_t length = 3 + random() % 12;
        const std::size_t from = random() % (size / 2);
        const std::size_t to = size / 2 + random() % (size / 2 - length);
        for (std::size_t k = 0; k < length; ++k) {
            bytes[to + k] = static_cast<std::uint8_t>(bytes[from + k] ^ (random() % 9 == 0));
        }
    }
    return bytes;
}

TEST(CompressApLibOptimal, FindsTheFewestBits) {
    for (const unsigned alphabet : {2u, 3u, 4u, 16u}) {
        for (const std::size_t size : {20, 70, 160, 250}) {
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                const Bytes input = CopiesWithChanges(size, alphabet, seed);
                // The first byte, then the items, the end marker (11 bits) and the last bit
                // byte filled up.
                const std::uint64_t streamBits = CountFewestBits(input) + 11;
                EXPECT_EQ(CompressApLibOptimal(input).size(), 1 + (streamBits + 7) / 8)
                    << size << " bytes of " << alphabet << " values, seed " << seed;
            }
        }
    }
}

TEST(CompressApLibOptimal, IsNeverLargerThanTheGreedyStream) {
    std::vector<std::pair<std::string, Bytes>> inputs = {
        {"5000 random bytes", RandomBytes(5000, 1)},
        {"20000 bytes of three values", RandomBytes(20000, 2, 3)},
        {"run of 70000", Bytes(70000, 0x5A)},
        {"run, noise, the run again",
         Concat({Bytes(3000, 0), RandomBytes(100, 3), Bytes(1500, 0), RandomBytes(100, 3)})},
        {"two-colour tiles", test::TwoColourTileData(400)},
    };
    for (const test::TileStream& stream : test::MakeTileStreams(4)) {
        inputs.push_back({stream.Name, stream.Planar});
    }
    for (const auto& [name, input] : inputs) {
        EXPECT_LE(CompressApLibOptimal(input).size(), CompressApLib(input).size()) << name;
    }
}

TEST(CompressApLibOptimal, IsSmallerThanTheGreedyStreamOnEveryCorpusPicture) {
    const std::vector<test::CorpusTiles> pictures = test::HomebrewTileData();
    if (pictures.empty()) {
        GTEST_SKIP() << "no corpus at " << test::HomebrewFolder();
    }
    for (const test::CorpusTiles& picture : pictures) {
        EXPECT_LT(CompressApLibOptimal(picture.Planar).size(), CompressApLib(picture.Planar).size())
            << picture.Name;
    }
}

} // namespace
} // namespace kestrow
