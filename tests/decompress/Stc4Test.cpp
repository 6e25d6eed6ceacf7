/*
 * Checks DecompressStc4 on hand-written streams, on every cut-off prefix of CompressStc4 output,
 * and on malformed streams with exact error messages. Its records build 4-byte groups that later
 * run and difference records reuse. As the error cases show, a run or difference record needs an
 * earlier group and a difference must change a byte. The output must also end on a whole 32-byte
 * tile within the given limit.
 */
#include "decompress/Stc4.hpp"

#include "compress/Stc4.hpp"
#include "support/Stc4Streams.hpp"
#include "support/TileSamples.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;
using test::Repeat;

TEST(DecompressStc4, DecodesHandWrittenStreams) {
    for (const test::StreamCase& c : test::Stc4Streams()) {
        EXPECT_EQ(DecompressStc4(c.Stream), c.Data) << c.Name;
    }
    // The first group of both streams below; each expected output begins with it and totals a
    // multiple of 32 bytes (32 and 128).
    const Bytes g = {0x12, 0x34, 0x56, 0x78};
    const struct {
        const char* Name;
        Bytes Stream;
        Bytes Expected;
    } cases[] = {
        // A difference may set any value, and the changed group is what the run repeats.
        {"difference then run",
         {0x55, 0x12, 0x34, 0x56, 0x78, 0x2F, 0x00, 0xFF, 0x00, 0xFF, 0x06, 0x00},
         Concat({g, Repeat({0x00, 0xFF, 0x00, 0xFF}, 7)})},
        {"chained differences",
         {0x55, 0x12, 0x34, 0x56, 0x78, 0x21, 0x79, 0x24, 0x00, 0x1D, 0x00},
         Concat({g, {0x12, 0x34, 0x56, 0x79}, Repeat({0x12, 0x00, 0x56, 0x79}, 30)})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecompressStc4(c.Stream), c.Expected) << c.Name;
    }
}

// For each sample stream built with seed 4, every prefix from empty to one byte short must throw.
TEST(DecompressStc4, RejectsEveryCutOffStream) {
    for (const auto& sample : test::MakeTileStreams(4)) {
        const Bytes stream = CompressStc4(sample.Planar);
        for (std::size_t length = 0; length < stream.size(); ++length) {
            EXPECT_THROW(DecompressStc4(Bytes(stream.begin(), stream.begin() + length)),
                         DecompressError)
                << sample.Name << ", first " << length << " bytes";
        }
    }
}

// The offsets in these messages point at the offending byte itself: a reserved record byte at its
// own position, a missing end marker at the stream length, and trailing data at the end marker.
TEST(DecompressStc4, NamesWhatIsWrongAndWhere) {
    const struct {
        Bytes Stream;
        std::size_t MaxOutput;
        std::string Message;
    } cases[] = {
        {{}, 1024, "STC4 stream: missing end marker at byte 0 (the end of the stream)."},
        {{0xAA, 0x07}, 1024, "STC4 stream: missing end marker at byte 2 (the end of the stream)."},
        {{0x01, 0x00}, 1024, "STC4 stream: run record at byte 0 has no previous group."},
        {{0x21, 0x12, 0x00},
         1024,
         "STC4 stream: difference record at byte 0 has no previous group."},
        {{0xAA, 0x06, 0x35, 0x00}, 1024, "STC4 stream: reserved record byte 0x35 at byte 2."},
        {{0xAA, 0x3F, 0x00}, 1024, "STC4 stream: reserved record byte 0x3F at byte 1."},
        {{0xAA, 0x20, 0x06, 0x00},
         1024,
         "STC4 stream: difference record at byte 1 changes no byte."},
        {{0xAA, 0x23, 0x12},
         1024,
         "STC4 stream: difference record at byte 1 is cut off by the end of the stream."},
        {{0x55, 0x12, 0x34},
         1024,
         "STC4 stream: group record at byte 0 is cut off by the end of the stream."},
        {{0xAA, 0x80, 0x06, 0x00},
         1024,
         "STC4 stream: flags byte 0x80 at byte 1 repeats a literal before its group has one."},
        {{0xAA, 0x07, 0x00, 0x00},
         1024,
         "STC4 stream: trailing data after the end marker at byte 2."},
        {{0xAA, 0x08, 0x00},
         1024,
         "STC4 stream: end marker at byte 2 after 36 bytes, not a whole number of 32-byte tiles."},
        {{0xAA, 0x1F, 0x08, 0x00},
         159,
         "STC4 stream: record at byte 2 exceeds the output limit of 159 bytes."},
        {{0xAA, 0x07, 0x00},
         3,
         "STC4 stream: record at byte 0 exceeds the output limit of 3 bytes."},
    };
    for (const auto& c : cases) {
        try {
            DecompressStc4(c.Stream, c.MaxOutput);
            ADD_FAILURE() << "accepted " << testing::PrintToString(c.Stream);
        } catch (const DecompressError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    // The 160-byte limit accepts what 159 rejected, so the limit is inclusive. The result is five
    // 32-byte tiles of zeros.
    EXPECT_EQ(DecompressStc4({0xAA, 0x1F, 0x08, 0x00}, 160), Bytes(160, 0x00));
}

} // namespace
} // namespace kestrow
