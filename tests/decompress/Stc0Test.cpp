/*
 * Checks DecompressStc0 on hand-written streams, on every cut-off prefix of CompressStc0 output,
 * and on malformed streams whose exact error text is compared. The decoded output must be whole
 * 32-byte tiles ended by an end marker. An optional second argument caps the output size in bytes.
 */
#include "decompress/Stc0.hpp"

#include "compress/Stc0.hpp"
#include "support/Stc0Streams.hpp"
#include "support/TileSamples.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;

TEST(DecompressStc0, DecodesHandWrittenStreams) {
    for (const test::StreamCase& c : test::Stc0Streams()) {
        EXPECT_EQ(DecompressStc0(c.Stream), c.Data) << c.Name;
    }
    const struct {
        Bytes Stream;
        Bytes Expected;
    } cases[] = {
        // Code 00 repeats the most recent literal across 0x00 and 0xFF bytes.
        {Concat({{0x73, 0x12, 0x62, 0x34, 0x56, 0x12, 0x34, 0x12}, Bytes(5, 0xAA), {0x00}}),
         Concat({{0x12, 0xFF, 0x12, 0xFF, 0x34, 0x00, 0x34, 0x00, 0x12, 0x34, 0x12, 0x00},
                 Bytes(20, 0x00)})},
        // Literals of 0x00 and 0xFF are never written but read as what they say.
        {Concat({{0x55, 0x00, 0xFF, 0x12, 0x34}, Bytes(7, 0xAA), {0x00}}),
         Concat({{0x00, 0xFF, 0x12, 0x34}, Bytes(28, 0x00)})},
    };
    for (const auto& c : cases) {
        // These cases have no names, so the stream itself is printed when one fails.
        EXPECT_EQ(DecompressStc0(c.Stream), c.Expected) << testing::PrintToString(c.Stream);
    }
}

TEST(DecompressStc0, RejectsEveryCutOffStream) {
    for (const auto& sample : test::MakeTileStreams(4)) {
        const Bytes stream = CompressStc0(sample.Planar);
        // Lengths start at 0, so the empty stream is included; the full length is excluded because
        // only true prefixes must fail.
        for (std::size_t length = 0; length < stream.size(); ++length) {
            EXPECT_THROW(DecompressStc0(Bytes(stream.begin(), stream.begin() + length)),
                         DecompressError)
                << sample.Name << ", first " << length << " bytes";
        }
    }
}

TEST(DecompressStc0, NamesWhatIsWrongAndWhere) {
    // Eight 0xAA bytes and an end byte, which decode to one 32-byte tile of zeros. It is the base
    // for the trailing-data and limit cases.
    const Bytes zeroTile = Concat({Bytes(8, 0xAA), {0x00}});
    const struct {
        Bytes Stream;
        std::size_t MaxOutput;
        std::string Message;
    } cases[] = {
        {{}, 1024, "STC0 stream: missing end marker at byte 0 (the end of the stream)."},
        {Bytes(8, 0xAA), 1024,
         "STC0 stream: missing end marker at byte 8 (the end of the stream)."},
        {{0x3F, 0x00},
         1024,
         "STC0 stream: flags byte 0x3F at byte 0 repeats a literal before its group has one."},
        {Concat({Bytes(7, 0xAA), {0x80, 0x00}}), 1024,
         "STC0 stream: flags byte 0x80 at byte 7 repeats a literal before its group has one."},
        {{0xAA, 0x55, 0x12, 0x34, 0x56},
         1024,
         "STC0 stream: group record at byte 1 is cut off by the end of the stream."},
        {Concat({zeroTile, {0x00}}), 1024,
         "STC0 stream: trailing data after the end marker at byte 8."},
        {Concat({zeroTile, {0xAA}}), 1024,
         "STC0 stream: trailing data after the end marker at byte 8."},
        {{0xAA, 0x00},
         1024,
         "STC0 stream: end marker at byte 1 after 4 bytes, not a whole number of 32-byte tiles."},
        {zeroTile, 31, "STC0 stream: group record at byte 7 exceeds the output limit of 31 bytes."},
    };
    // The two trailing-data cases differ only in the extra byte, so any byte after the end marker
    // is refused, including one equal to the marker itself.
    for (const auto& c : cases) {
        try {
            DecompressStc0(c.Stream, c.MaxOutput);
            ADD_FAILURE() << "accepted " << testing::PrintToString(c.Stream);
        } catch (const DecompressError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    // The same stream fails under a limit of 31 and decodes under 32, so output exactly at the
    // limit is accepted.
    EXPECT_EQ(DecompressStc0(zeroTile, 32), Bytes(32, 0x00));
}

} // namespace
} // namespace kestrow
