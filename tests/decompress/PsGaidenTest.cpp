/*
 * Checks DecompressPsGaiden, which reads a two-byte tile count followed by one record per tile and
 * yields planar tile bytes. The expected results are built with PlanarFromBitplanes from four
 * bitplanes given in order. The fixed tiles below exercise raw, common-byte, copied and
 * inverted-copy bitplanes. Malformed streams are checked through MessageOf, so each failure shows
 * the full message or "accepted".
 */
#include "decompress/PsGaiden.hpp"

#include "support/PsGaidenStreams.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

using test::Bitplane;
using test::Bytes;
using test::Concat;
using test::PlanarFromBitplanes;

// Uniform bitplanes, all clear and all set, used for planes whose expected bytes do not vary.
constexpr Bitplane Zero{};
constexpr Bitplane Ones{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Records using forms the encoder writes rarely or never: a common-byte mask with fewer than
// three bits, inverted copies of bitplane 1 and 2, first bytes that only look like copies.
const Bytes TileA = {0xEA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // raw
                     0x80, 0xAA, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, // common, 1 row
                     0x41, 0x0F, 0x90, 0x91, 0x92, 0x93,                   // ~bitplane 1
                     0x12};                                                // ~bitplane 2
// Expected planar bytes for TileA, given as its four bitplanes in order.
const Bytes PlanarA = PlanarFromBitplanes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
                                          {0xAA, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17},
                                          {0x90, 0x91, 0x92, 0x93, 0xEB, 0xEA, 0xE9, 0xE8},
                                          {0x6F, 0x6E, 0x6D, 0x6C, 0x14, 0x15, 0x16, 0x17});
const Bytes TileB = {0x7A, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, // FF, raw
                     0x21, 0xF0, 0x01, 0x02, 0x03, 0x04,                   // bitplane 1 + rows
                     0x02};                                                // bitplane 2
const Bytes PlanarB = PlanarFromBitplanes(Ones, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80},
                                          {0x10, 0x20, 0x30, 0x40, 0x01, 0x02, 0x03, 0x04},
                                          {0x10, 0x20, 0x30, 0x40, 0x01, 0x02, 0x03, 0x04});
// The expected first bitplane puts 0x77 in rows 2, 6 and 7 and the five listed bytes in the other
// rows, in order; the other three planes are zero.
const Bytes TileC = {0x80, 0x23, 0x77, 0xA0, 0xA1, 0xA3, 0xA4, 0xA5}; // 0x23 is a mask
const Bytes PlanarC =
    PlanarFromBitplanes({0xA0, 0xA1, 0x77, 0xA3, 0xA4, 0xA5, 0x77, 0x77}, Zero, Zero, Zero);

TEST(DecompressPsGaiden, ReadsTheDocumentedRecords) {
    for (const test::StreamCase& c : test::PsGaidenStreams()) {
        EXPECT_EQ(DecompressPsGaiden(c.Stream), c.Data) << c.Name;
    }
}

// Each case puts the count {0x01, 0x00} before a single tile. The three-tile case uses {0x03,
// 0x00} and expects each tile's separate result joined in order, so nothing decoded for one tile
// carries into the next.
TEST(DecompressPsGaiden, ReadsEveryForm) {
    const struct {
        std::string Name;
        Bytes Stream;
        Bytes Expected;
    } cases[] = {
        {"copies, inverted copies and a short common-byte mask", Concat({{0x01, 0x00}, TileA}),
         PlanarA},
        {"all-FF bitplane, copy with rows, exact copy", Concat({{0x01, 0x00}, TileB}), PlanarB},
        {"0x23 names no bitplane and is a mask", Concat({{0x01, 0x00}, TileC}), PlanarC},
        {"three tiles, nothing carried over", Concat({{0x03, 0x00}, TileB, TileA, TileC}),
         Concat({PlanarB, PlanarA, PlanarC})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecompressPsGaiden(c.Stream), c.Expected);
    }
}

// Only DecompressError is caught, so any other exception still ends the test.
std::string MessageOf(const Bytes& stream) {
    try {
        DecompressPsGaiden(stream);
    } catch (const DecompressError& error) {
        return error.what();
    }
    return "accepted";
}

// The ASSERT first proves that the full stream decodes. Then every prefix, from empty to one byte
// short, must fail with a message that starts "truncated at byte N (", where N is the prefix
// length. rfind at position 0 matches only that start.
TEST(DecompressPsGaiden, RejectsEveryTruncation) {
    const Bytes stream = Concat({{0x02, 0x00}, TileA, TileB});
    ASSERT_EQ(DecompressPsGaiden(stream), Concat({PlanarA, PlanarB}));
    for (std::size_t size = 0; size < stream.size(); ++size) {
        const std::string prefix =
            "PSGaiden stream: truncated at byte " + std::to_string(size) + " (";
        EXPECT_EQ(MessageOf(Bytes(stream.begin(), stream.begin() + size)).rfind(prefix, 0), 0u)
            << "size " << size;
    }
}

// The cases cover a cut-off count, a large count with nothing after it, records cut off in a named
// bitplane, and copies of a bitplane that does not come earlier. They also cover bytes after the
// last tile: with a count of zero, byte 2 is already extra data.
TEST(DecompressPsGaiden, NamesWhatIsWrongAndWhere) {
    const struct {
        Bytes Stream;
        std::string Message;
    } cases[] = {
        {{}, "PSGaiden stream: truncated at byte 0 (tile count)."},
        {{0x01}, "PSGaiden stream: truncated at byte 1 (tile count)."},
        {{0xFF, 0xFF}, "PSGaiden stream: truncated at byte 2 (tile 0, method byte)."},
        {{0x02, 0x00, 0x00}, "PSGaiden stream: truncated at byte 3 (tile 1, method byte)."},
        {{0x01, 0x00, 0xC0, 0x01, 0x02},
         "PSGaiden stream: truncated at byte 5 (tile 0, bitplane 0)."},
        {{0x01, 0x00, 0x08, 0xE0, 0x00},
         "PSGaiden stream: truncated at byte 5 (tile 0, bitplane 2)."},
        {{0x01, 0x00, 0x80, 0x00},
         "PSGaiden stream: byte 3 (tile 0, bitplane 0) copies bitplane 0, which does not come "
         "before it."},
        {{0x01, 0x00, 0x20, 0x41, 0xF0, 0x01, 0x02, 0x03, 0x04},
         "PSGaiden stream: byte 3 (tile 0, bitplane 1) copies bitplane 1, which does not come "
         "before it."},
        {{0x01, 0x00, 0x08, 0x12},
         "PSGaiden stream: byte 3 (tile 0, bitplane 2) copies bitplane 2, which does not come "
         "before it."},
        {{0x00, 0x00, 0x00}, "PSGaiden stream: data continues after the last tile, at byte 2."},
        {{0x01, 0x00, 0x55, 0x55},
         "PSGaiden stream: data continues after the last tile, at byte 3."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.Stream), c.Message);
    }
}

} // namespace
} // namespace kestrow
