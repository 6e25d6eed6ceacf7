/*
 * Checks DecompressRaw1Bpp and DecompressRaw2Bpp, which widen tiles of one or two bitplanes into
 * 32-byte planar tiles with the upper bitplanes zero. Round trips through CompressRaw1Bpp and
 * CompressRaw2Bpp give the expected result for every whole-tile prefix. Every other length must
 * throw DecompressError.
 */
#include "decompress/RawBitplanes.hpp"

#include "compress/RawBitplanes.hpp"
#include "support/Bytes.hpp"
#include "support/TileSamples.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Concat;

TEST(DecompressRawBitplanes, ExpandsToPlanarRowsWithTheUpperBitplanesClear) {
    EXPECT_EQ(DecompressRaw1Bpp({}), Bytes{});
    EXPECT_EQ(DecompressRaw2Bpp({}), Bytes{});
    // In 1bpp each input byte opens a 4-byte planar row, so 8 input bytes give 32 output bytes. In
    // 2bpp each pair of input bytes opens a row, so 16 bytes give 32.
    EXPECT_EQ(DecompressRaw1Bpp(Concat({{0x80}, Bytes(6, 0x00), {0x01}})),
              Concat({{0x80, 0x00, 0x00, 0x00}, Bytes(24, 0x00), {0x01, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(DecompressRaw2Bpp(Concat({{0x01, 0x80}, Bytes(12, 0x00), {0x00, 0x01}})),
              Concat({{0x01, 0x80, 0x00, 0x00}, Bytes(24, 0x00), {0x00, 0x01, 0x00, 0x00}}));
}

TEST(DecompressRawBitplanes, AcceptsOnlyWholeTiles) {
    const Bytes planar = test::MakeTileStreams(5).front().Planar;
    const Bytes data1 = CompressRaw1Bpp(planar);
    const Bytes data2 = CompressRaw2Bpp(planar);
    // One loop walks both encodings. A 1bpp prefix of n bytes must give the first 4n planar bytes,
    // and a 2bpp prefix the first 2n, with only the low one or two bitplanes kept. For example, 16
    // bytes of 2bpp give 32 planar bytes.
    for (std::size_t length = 0; length <= data2.size(); ++length) {
        if (length <= data1.size()) {
            const Bytes prefix(data1.begin(), data1.begin() + length);
            if (length % 8 == 0) {
                EXPECT_EQ(
                    DecompressRaw1Bpp(prefix),
                    test::KeepLowBitplanes(Bytes(planar.begin(), planar.begin() + length * 4), 1));
            } else {
                EXPECT_THROW(DecompressRaw1Bpp(prefix), DecompressError) << length;
            }
        }
        const Bytes prefix(data2.begin(), data2.begin() + length);
        if (length % 16 == 0) {
            EXPECT_EQ(
                DecompressRaw2Bpp(prefix),
                test::KeepLowBitplanes(Bytes(planar.begin(), planar.begin() + length * 2), 2));
        } else {
            EXPECT_THROW(DecompressRaw2Bpp(prefix), DecompressError) << length;
        }
    }
    try {
        // Twenty bytes hold one whole 16-byte tile, so the message names byte 16 as the point
        // where the cut-off tile starts.
        DecompressRaw2Bpp(Bytes(20, 0x00));
        ADD_FAILURE() << "accepted 20 bytes";
    } catch (const DecompressError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "2bpp raw data: 20 bytes, not a whole number of 16-byte tiles; the last tile is "
                  "cut off at byte 16.");
    }
}

} // namespace
} // namespace kestrow
