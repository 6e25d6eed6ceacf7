/*
 * Checks CompressPsGaidenTiles against the documented record streams and at its tile-count limit:
 * 65535 blank tiles still compress, and a 65536th raises a runtime_error with a fixed message.
 */
#include "compress/PsGaiden.hpp"

#include "support/PsGaidenStreams.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

using test::Bytes;

TEST(CompressPsGaidenTiles, WritesTheDocumentedRecords) {
    for (const test::StreamCase& c : test::PsGaidenStreams()) {
        EXPECT_EQ(CompressPsGaidenTiles(c.Data), c.Stream) << c.Name;
    }
}

TEST(CompressPsGaidenTiles, TakesAtMost65535Tiles) {
    std::vector<Tile> tiles(65535);
    // Two leading FF bytes, then one zero byte for each blank tile, so 65537 bytes in all.
    Bytes expected(2 + 65535, 0x00);
    expected[0] = 0xFF;
    expected[1] = 0xFF;
    EXPECT_EQ(CompressPsGaidenTiles(test::PlanarOf(tiles)), expected);

    // Only runtime_error is caught, so any other exception type also fails the test.
    tiles.emplace_back();
    try {
        CompressPsGaidenTiles(test::PlanarOf(tiles));
        FAIL() << "65536 tiles were accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "PSGaiden can't compress more than 65535 tiles.");
    }
}

} // namespace
} // namespace kestrow
