#include "compress/ApLib.hpp"

#include "decompress/ApLib.hpp"
#include "tiles/Planar.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RunOf(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// 41, then `distance` - 1 bytes 42, then `tail`: the tail starts with a copy of the first bytes
// exactly `distance` back, and the run before it is one long match at offset 1.
Bytes CopyAtDistance(std::size_t distance, const Bytes& tail) {
    Bytes bytes(distance, 0x42);
    bytes[0] = 0x41;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

struct Case {
    std::string Name;
    Bytes Input;
    Bytes Stream;
};

const std::vector<Case>& WrittenStreams() {
    static const std::vector<Case> cases = {
        {"empty input", {}, {}},
        {"one byte is the end marker only", {0x41}, {0x41, 0xC0, 0x00}},
        {"literal", {0x41, 0x42}, {0x41, 0x60, 0x42, 0x00}},
        {"zero byte as a one-byte copy with offset 0", {0x00, 0x00}, {0x00, 0xE1, 0x80, 0x00}},
        {"sixteen zeros: long match of 15 at offset 1",
         RunOf(16, 0),
         {0x00, 0xAD, 0x01, 0xB0, 0x00}},
        {"abc three times: long match of 6 at offset 3",
         {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63},
         {0x61, 0x29, 0x62, 0x63, 0x03, 0x30, 0x00}},
        {"one-byte copies at offset 2",
         {0x61, 0x58, 0x62, 0x58, 0x63, 0x58, 0x64, 0x58},
         {0x61, 0x39, 0x58, 0x62, 0x39, 0x63, 0x39, 0x64, 0x60, 0x00}},
        {"short match, then a repeat match after literals",
         {0x61, 0x62, 0x00, 0x61, 0x62, 0x00, 0x78, 0x79, 0x7A, 0x78, 0x79, 0x7A},
         {0x61, 0x70, 0x62, 0xC2, 0x07, 0x78, 0x79, 0x7A, 0x2C, 0x00}},
        {"bit byte placed before the literal that follows a match",
         {0x61, 0x62, 0x63, 0x64, 0x58, 0x61, 0x62, 0x63, 0x64, 0x59, 0x61, 0x62, 0x63, 0x64, 0x5A},
         {0x61, 0x0A, 0x62, 0x63, 0x64, 0x58, 0x05, 0x10, 0x59, 0x8C, 0x5A, 0x00}},
        {"65537 equal bytes: last byte skips the last offset",
         RunOf(65537, 0x5A),
         {0x5A, 0xAF, 0x01, 0xFF, 0xFF, 0xFD, 0xB9, 0x60, 0x00}},
        {"65538 equal bytes: ends in a short match",
         RunOf(65538, 0x5A),
         {0x5A, 0xAF, 0x01, 0xFF, 0xFF, 0xFD, 0xB6, 0x02, 0x00}},
        {"131071 equal bytes: second long match sends its high part after a match",
         RunOf(131071, 0x5A),
         {0x5A, 0xAF, 0x01, 0xFF, 0xFF, 0xFD, 0xA3, 0x01, 0xFF, 0xFF, 0xFF, 0x6C, 0x00}},
        {"two bytes at offset 127: short match",
         CopyAtDistance(127, {0x41, 0x42}),
         {0x41, 0x57, 0x42, 0x01, 0xEF, 0x6C, 0xFE, 0x00}},
        {"two bytes at offset 128: long match, length unadjusted",
         CopyAtDistance(128, {0x41, 0x42}),
         {0x41, 0x57, 0x42, 0x01, 0xFA, 0x41, 0x80, 0x80, 0x00}},
        {"two bytes at offset 1279: long match",
         CopyAtDistance(1279, {0x41, 0x42}),
         {0x41, 0x52, 0x42, 0x01, 0xFF, 0xEF, 0x58, 0xFF, 0x60, 0x00}},
        {"two bytes at offset 1280 are not sent as a match",
         CopyAtDistance(1280, {0x41, 0x42}),
         {0x41, 0x52, 0x42, 0x01, 0xFF, 0xFA, 0x39, 0x41, 0x60, 0x00}},
        {"three bytes at offset 31999: long match, length less 1",
         CopyAtDistance(31999, {0x41, 0x42, 0x42}),
         {0x41, 0x57, 0x42, 0x01, 0xFA, 0xFF, 0xEF, 0x5F, 0xF8, 0xFF, 0x60, 0x00}},
        {"three bytes at offset 32000 are not sent as a match",
         CopyAtDistance(32000, {0x41, 0x42, 0x42}),
         {0x41, 0x57, 0x42, 0x01, 0xFA, 0xFF, 0xFA, 0x36, 0x41, 0x06, 0x00}},
    };
    return cases;
}

TEST(CompressApLib, WritesTheStreamsWorkedOutByHand) {
    for (const Case& c : WrittenStreams()) {
        EXPECT_EQ(CompressApLib(c.Input), c.Stream) << c.Name;
    }
}

TEST(DecompressApLib, ReadsTheStreamsWorkedOutByHand) {
    for (const Case& c : WrittenStreams()) {
        EXPECT_EQ(DecompressApLib(c.Stream), c.Input) << c.Name;
    }
}

// Planar records of tiles with few colours, smooth rows and mirrored repeats, as a converted
// picture gives them.
Bytes TileData(std::size_t tileCount, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Tile> tiles;
    Bytes bytes;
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
        const auto planar = PackTilePlanar(tile);
        bytes.insert(bytes.end(), planar.begin(), planar.end());
    }
    return bytes;
}

// Random bytes with a copy of `length` bytes from exactly `distance` back.
Bytes RepeatAtDistance(std::size_t distance, std::size_t length, std::uint32_t seed) {
    Bytes bytes = RandomBytes(distance, seed);
    for (std::size_t j = 0; j < length; ++j) {
        bytes.push_back(bytes[bytes.size() - distance]);
    }
    const Bytes tail = RandomBytes(20, seed + 1);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(CompressApLib, RoundTripsThroughTheDecoder) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (std::size_t size : {1, 2, 3, 17, 1000, 70000}) {
        inputs.emplace_back("random " + std::to_string(size), RandomBytes(size, 7));
    }
    for (std::size_t size : {65535, 65536, 65537, 65538, 131072, 200001}) {
        inputs.emplace_back("zero run " + std::to_string(size), RunOf(size, 0));
        inputs.emplace_back("run " + std::to_string(size), RunOf(size, 0xA5));
    }
    for (std::size_t distance : {127, 128, 1279, 1280, 31999, 32000, 65023, 65024}) {
        for (std::size_t length : {2, 3, 4, 5, 300}) {
            inputs.emplace_back("copy of " + std::to_string(length) + " at " +
                                    std::to_string(distance),
                                RepeatAtDistance(distance, length, 11));
        }
    }
    inputs.emplace_back("tile data", TileData(3000, 3));
    Bytes mixed = TileData(500, 5);
    for (int block = 0; block < 40; ++block) {
        const Bytes run =
            RunOf(static_cast<std::size_t>(block * 97 % 600), block % 3 == 0 ? 0 : 0x11);
        const Bytes noise = RandomBytes(static_cast<std::size_t>(block * 31 % 50), block);
        mixed.insert(mixed.end(), run.begin(), run.end());
        mixed.insert(mixed.end(), noise.begin(), noise.end());
        const Bytes copy(mixed.begin() + block * 13, mixed.begin() + block * 13 + block);
        mixed.insert(mixed.end(), copy.begin(), copy.end());
    }
    inputs.emplace_back("tiles, runs, noise and copies", mixed);

    for (const auto& [name, input] : inputs) {
        EXPECT_EQ(DecompressApLib(CompressApLib(input)), input) << name;
    }
}

} // namespace
} // namespace kestrow
