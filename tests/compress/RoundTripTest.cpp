// Every encoder, read back by its decoder, gives back what it was given: over samples shared by
// all codecs and over each codec's own edge inputs.

#include "compress/ApLib.hpp"
#include "compress/ApLibOptimal.hpp"
#include "compress/PsGaiden.hpp"
#include "compress/RawBitplanes.hpp"
#include "compress/Stc0.hpp"
#include "compress/Stc4.hpp"
#include "compress/Stm.hpp"
#include "compress/Zx7.hpp"
#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"
#include "support/Bytes.hpp"
#include "support/TileSamples.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::RandomBytes;

struct Sample {
    std::string Name;
    Bytes Input;
    std::int32_t MapWidth = 32; // the width STM's header carries; the other codecs ignore it
};

// Random bytes with a copy of `length` bytes from exactly `distance` back, then 20 more random
// bytes.
Bytes RandomWithCopy(std::size_t distance, std::size_t length, std::uint32_t seed) {
    Bytes bytes = RandomBytes(distance, seed);
    for (std::size_t j = 0; j < length; ++j) {
        bytes.push_back(bytes[bytes.size() - distance]);
    }
    return Concat({bytes, RandomBytes(20, seed + 1)});
}

// Random bytes, then 300 bytes that repeat them from exactly `distance` back.
Bytes RandomThenRepeat(std::size_t distance, std::uint32_t seed) {
    Bytes bytes = RandomBytes(distance, seed);
    for (int i = 0; i < 300; ++i) {
        bytes.push_back(bytes[bytes.size() - distance]);
    }
    return bytes;
}

// Planar records of tiles with few colours, smooth rows and mirrored repeats, as a converted
// picture gives them.
Bytes PictureTiles(std::size_t tileCount, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Tile> tiles;
    while (tiles.size() < tileCount) {
        Tile tile;
        if (!tiles.empty() && random() % 3 == 0) {
            const Tile& earlier = tiles[random() % tiles.size()];
            for (int i = 0; i < 64; ++i) {
                tile.Pixels[i] = earlier.Pixels[(i / 8) * 8 + 7 - i % 8];
            }
        } else {
            std::uint8_t colour = static_cast<std::uint8_t>(random() % 16);
            for (auto& pixel : tile.Pixels) {
                if (random() % 6 == 0) {
                    colour = static_cast<std::uint8_t>(random() % 16);
                }
                pixel = colour;
            }
        }
        tiles.push_back(tile);
    }
    return test::PlanarOf(tiles);
}

// Picture tiles with runs, noise and copies of earlier stretches between them.
Bytes PictureTilesRunsNoiseAndCopies() {
    Bytes mixed = PictureTiles(500, 5);
    for (int block = 0; block < 40; ++block) {
        const Bytes run(static_cast<std::size_t>(block * 97 % 600), block % 3 == 0 ? 0 : 0x11);
        const Bytes noise = RandomBytes(static_cast<std::size_t>(block * 31 % 50),
                                        static_cast<std::uint32_t>(block));
        mixed.insert(mixed.end(), run.begin(), run.end());
        mixed.insert(mixed.end(), noise.begin(), noise.end());
        const Bytes copy(mixed.begin() + block * 13, mixed.begin() + block * 13 + block);
        mixed.insert(mixed.end(), copy.begin(), copy.end());
    }
    return mixed;
}

// 400 tiles that reach every PSGaiden form: noise, few colours, and rows that repeat or change
// slowly.
std::vector<Tile> VariedTiles(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Tile> tiles;
    for (int i = 0; i < 400; ++i) {
        Tile tile;
        switch (i % 4) {
        case 0: // any index, including bits above the low four
            for (auto& pixel : tile.Pixels) {
                pixel = static_cast<std::uint8_t>(random());
            }
            break;
        case 1: { // two or three colours
            const std::uint8_t colours[3] = {static_cast<std::uint8_t>(random() % 16),
                                             static_cast<std::uint8_t>(random() % 16),
                                             static_cast<std::uint8_t>(random() % 16)};
            const unsigned used = 2 + random() % 2;
            for (auto& pixel : tile.Pixels) {
                pixel = colours[random() % used];
            }
            break;
        }
        case 2: // one row repeated, with a few pixels changed
            for (int x = 0; x < 8; ++x) {
                tile.Pixels[x] = static_cast<std::uint8_t>(random() % 16);
            }
            for (int row = 1; row < 8; ++row) {
                std::copy_n(tile.Pixels.begin(), 8, tile.Pixels.begin() + 8 * row);
            }
            for (unsigned n = random() % 6; n > 0; --n) {
                tile.Pixels[random() % 64] = static_cast<std::uint8_t>(random() % 16);
            }
            break;
        default: // each row the one above with one pixel changed
            for (int x = 0; x < 8; ++x) {
                tile.Pixels[x] = static_cast<std::uint8_t>(random() % 16);
            }
            for (int row = 1; row < 8; ++row) {
                std::copy_n(tile.Pixels.begin() + 8 * (row - 1), 8, tile.Pixels.begin() + 8 * row);
                tile.Pixels[8 * row + random() % 8] = static_cast<std::uint8_t>(random() % 16);
            }
            break;
        }
        tiles.push_back(tile);
    }
    return tiles;
}

// Tiles whose pixels all lie in 0 to colours - 1.
Bytes TilesOfColours(std::size_t tileCount, unsigned colours, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Tile> tiles(tileCount);
    for (Tile& tile : tiles) {
        for (auto& pixel : tile.Pixels) {
            pixel = static_cast<std::uint8_t>(random() % colours);
        }
    }
    return test::PlanarOf(tiles);
}

// A map the way tile extraction leaves it: stretches of one background cell, rows of
// consecutive new tiles, scattered cells, each with flags in bits 9-12 so that the high byte
// takes every value from 0 to 31.
Bytes MakeMap(std::uint32_t seed, std::size_t cells) {
    std::mt19937 random(seed);
    std::vector<std::uint16_t> words;
    while (words.size() < cells) {
        const auto flags = static_cast<std::uint16_t>((random() % 16) << 9);
        const auto tile = static_cast<std::uint16_t>(random() % 512);
        const std::size_t length = 1 + random() % 90;
        switch (random() % 4) {
        case 0:
            words.insert(words.end(), length, static_cast<std::uint16_t>(flags | tile));
            break;
        case 1: // counting up, often across a multiple of 256
            for (std::size_t i = 0; i < length; ++i) {
                words.push_back(static_cast<std::uint16_t>(flags + 0xE0 + (tile % 64) + i));
            }
            break;
        case 2: // one high byte, unrelated low bytes
            for (std::size_t i = 0; i < length; ++i) {
                words.push_back(
                    static_cast<std::uint16_t>(((flags | tile) & 0xFF00) | random() % 256));
            }
            break;
        default: // anything, the high byte changing from word to word
            for (std::size_t i = 0; i < length; ++i) {
                words.push_back(static_cast<std::uint16_t>(random() % 0x2000));
            }
            break;
        }
    }
    words.resize(cells);
    return test::Le(words);
}

// Samples every codec runs over, each codec the ones it takes.
const std::vector<Sample>& SharedSamples() {
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> all = {
            {"empty", {}},
            {"one byte", {0x99}},
            {"5000 random bytes", RandomBytes(5000, 1)},
            {"20000 bytes of three values", RandomBytes(20000, 2, 3)},
            {"two-colour tiles", test::TwoColourTileData(400)},
            {"picture tiles", PictureTiles(3000, 3)},
            {"picture tiles, runs, noise and copies", PictureTilesRunsNoiseAndCopies()},
        };
        for (const std::size_t size : {1, 2, 3, 17, 1000, 70000}) {
            all.push_back({std::to_string(size) + " random bytes, seed 7", RandomBytes(size, 7)});
        }
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            for (const test::TileStream& stream : test::MakeTileStreams(seed)) {
                all.push_back({stream.Name + ", seed " + std::to_string(seed), stream.Planar});
            }
        }
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            all.push_back(
                {"varied tiles, seed " + std::to_string(seed), test::PlanarOf(VariedTiles(seed))});
        }
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            all.push_back({"map, seed " + std::to_string(seed), MakeMap(seed, 3000 + seed * 7),
                           static_cast<std::int32_t>(seed * 41 % 256)});
        }
        return all;
    }();
    return samples;
}

struct Codec {
    std::string Name;
    // Encodes the sample's input and decodes the stream.
    Bytes (*RoundTrip)(const Sample&);
    // Whether the codec is meant to give the input back: any bytes, whole tiles, or whole
    // tilemap words with a high byte STM can hold.
    bool (*Takes)(const Bytes&);
    // What comes back of an input it takes: the input itself, or its low bitplanes.
    Bytes (*Kept)(const Bytes&);
    // Inputs at the codec's own limits, each given back exactly.
    std::vector<Sample> (*EdgeSamples)();
};

bool AnyBytes(const Bytes&) {
    return true;
}

bool WholeTiles(const Bytes& input) {
    return input.size() % 32 == 0;
}

bool AtMost65535WholeTiles(const Bytes& input) {
    return WholeTiles(input) && input.size() / 32 <= 65535;
}

// The high part STM's change commands set has five bits.
bool TilemapWords(const Bytes& input) {
    if (input.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 1; i < input.size(); i += 2) {
        if (input[i] > 0x1F) {
            return false;
        }
    }
    return true;
}

Bytes Itself(const Bytes& input) {
    return input;
}

std::vector<Sample> NoEdgeSamples() {
    return {};
}

std::vector<Sample> Zx7EdgeSamples() {
    return {
        {"runs past 255",
         Concat({Bytes(1000, 0x5A), Bytes(256, 0x00), Bytes(257, 0xFF), {0x01}, Bytes(511, 0x5A)})},
        {"repeat at 128, the last short offset", RandomThenRepeat(128, 3)},
        {"repeat at 129, the first long offset", RandomThenRepeat(129, 4)},
        {"repeat at 2176, the farthest offset", RandomThenRepeat(2176, 5)},
        {"repeat at 2177, out of reach", RandomThenRepeat(2177, 6)},
    };
}

// Runs around the longest match, and copies of 2 to 5 and 300 bytes at the offsets where the
// length adjustment or the short form changes, and at the farthest offset.
std::vector<Sample> ApLibEdgeSamples() {
    std::vector<Sample> samples;
    for (const std::size_t size : {65535, 65536, 65537, 65538, 131072, 200001}) {
        samples.push_back({"zero run " + std::to_string(size), Bytes(size, 0x00)});
        samples.push_back({"run " + std::to_string(size), Bytes(size, 0xA5)});
    }
    for (const std::size_t distance : {127, 128, 1279, 1280, 31999, 32000, 65023, 65024}) {
        for (const std::size_t length : {2, 3, 4, 5, 300}) {
            samples.push_back(
                {"copy of " + std::to_string(length) + " at " + std::to_string(distance),
                 RandomWithCopy(distance, length, 11)});
        }
    }
    return samples;
}

std::vector<Sample> PsGaidenEdgeSamples() {
    Bytes most = test::Repeat(test::PlanarOf(VariedTiles(6)), 164);
    most.resize(65535 * 32);
    return {{"65535 tiles", most}};
}

std::vector<Sample> StmEdgeSamples() {
    return {
        {"width 0", MakeMap(7, 500), 0},
        {"width 255", MakeMap(8, 500), 255},
        {"a high part of 31 throughout", test::Le(std::vector<std::uint16_t>(100, 0x1FFF)), 1},
    };
}

std::vector<Sample> Raw1BppEdgeSamples() {
    return {{"tiles of colours 0 and 1", TilesOfColours(50, 2, 1)}};
}

std::vector<Sample> Raw2BppEdgeSamples() {
    return {{"tiles of colours 0 to 3", TilesOfColours(50, 4, 2)}};
}

const Codec Codecs[] = {
    {"ZX7", [](const Sample& s) { return DecompressZx7(CompressZx7(s.Input)); }, AnyBytes, Itself,
     Zx7EdgeSamples},
    {"aPLib", [](const Sample& s) { return DecompressApLib(CompressApLib(s.Input)); }, AnyBytes,
     Itself, ApLibEdgeSamples},
    {"ZX7Long", [](const Sample& s) { return DecompressZx7(CompressZx7Long(s.Input)); }, AnyBytes,
     Itself, Zx7EdgeSamples},
    {"aPLibSmallest",
     [](const Sample& s) { return DecompressApLib(CompressApLibOptimal(s.Input)); }, AnyBytes,
     Itself, ApLibEdgeSamples},
    {"PSGaiden", [](const Sample& s) { return DecompressPsGaiden(CompressPsGaidenTiles(s.Input)); },
     AtMost65535WholeTiles, Itself, PsGaidenEdgeSamples},
    {"STC0", [](const Sample& s) { return DecompressStc0(CompressStc0(s.Input)); }, WholeTiles,
     Itself, NoEdgeSamples},
    {"STC4", [](const Sample& s) { return DecompressStc4(CompressStc4(s.Input)); }, WholeTiles,
     Itself, NoEdgeSamples},
    {"1bpp", [](const Sample& s) { return DecompressRaw1Bpp(CompressRaw1Bpp(s.Input)); },
     WholeTiles, [](const Bytes& input) { return test::KeepLowBitplanes(input, 1); },
     Raw1BppEdgeSamples},
    {"2bpp", [](const Sample& s) { return DecompressRaw2Bpp(CompressRaw2Bpp(s.Input)); },
     WholeTiles, [](const Bytes& input) { return test::KeepLowBitplanes(input, 2); },
     Raw2BppEdgeSamples},
    {"STM",
     [](const Sample& s) {
         const StmDecoded decoded = DecompressStm(CompressStm(s.Input, s.MapWidth));
         EXPECT_EQ(decoded.Width, s.MapWidth) << s.Name;
         return decoded.Words;
     },
     TilemapWords, Itself, StmEdgeSamples},
};

class CodecRoundTrip : public testing::TestWithParam<Codec> {};

TEST_P(CodecRoundTrip, GivesBackEverySharedSampleItTakes) {
    const Codec& codec = GetParam();
    for (const Sample& sample : SharedSamples()) {
        if (codec.Takes(sample.Input)) {
            EXPECT_EQ(codec.RoundTrip(sample), codec.Kept(sample.Input)) << sample.Name;
        }
    }
}

TEST_P(CodecRoundTrip, GivesBackItsEdgeInputsExactly) {
    const Codec& codec = GetParam();
    for (const Sample& sample : codec.EdgeSamples()) {
        ASSERT_TRUE(codec.Takes(sample.Input)) << sample.Name;
        EXPECT_EQ(codec.RoundTrip(sample), sample.Input) << sample.Name;
    }
}

std::string NameOf(const testing::TestParamInfo<Codec>& codec) {
    return codec.param.Name;
}

INSTANTIATE_TEST_SUITE_P(EveryCodec, CodecRoundTrip, testing::ValuesIn(Codecs), NameOf);

} // namespace
} // namespace kestrow
