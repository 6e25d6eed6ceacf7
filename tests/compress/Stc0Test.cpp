#include "compress/Stc0.hpp"

#include "support/Stc0Streams.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::Bytes;
using test::Repeat;

TEST(EncodeStc0Group, CodesEachByteAgainstTheMostRecentLiteralOfItsGroup) {
    const struct {
        Bytes Group;
        std::uint8_t Flags;
        Bytes Literals;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, 0xAA, {}},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, {}},
        {{0x12, 0x12, 0x00, 0x34}, 0x49, {0x12, 0x34}},
        {{0xFF, 0x56, 0x56, 0x56}, 0xD0, {0x56}},
        {{0x12, 0x34, 0x12, 0x00}, 0x56, {0x12, 0x34, 0x12}}, // 12 is not the most recent
        {{0x12, 0x00, 0x12, 0x00}, 0x62, {0x12}},             // repeat across a 00 byte
        {{0x12, 0xFF, 0x12, 0xFF}, 0x73, {0x12}},             // repeat across an FF byte
        {{0x00, 0x12, 0xFF, 0x12}, 0x9C, {0x12}},
        {{0x12, 0x34, 0x56, 0x78}, 0x55, {0x12, 0x34, 0x56, 0x78}},
        {{0x12, 0x34, 0x34, 0x34}, 0x50, {0x12, 0x34}},
    };
    for (const auto& c : cases) {
        std::uint8_t literals[4] = {};
        int literalCount = 99;
        const std::uint8_t flags = EncodeStc0Group(c.Group.data(), literals, literalCount);
        EXPECT_EQ(flags, c.Flags) << testing::PrintToString(c.Group);
        ASSERT_GE(literalCount, 0);
        ASSERT_LE(literalCount, 4);
        EXPECT_EQ(Bytes(literals, literals + literalCount), c.Literals)
            << testing::PrintToString(c.Group);
    }
}

TEST(CompressStc0, WritesOneRecordPerWholeGroupThenTheEndMarker) {
    for (const test::StreamCase& c : test::Stc0Streams()) {
        EXPECT_EQ(CompressStc0(c.Data), c.Stream) << c.Name;
    }
    // Inputs that are not whole tiles, which the decoder refuses.
    const struct {
        Bytes Input;
        Bytes Expected;
    } cases[] = {
        // The literal of one group is not carried into the next.
        {{0x12, 0x12, 0x00, 0x34, 0x34, 0x34, 0x00, 0x00}, {0x49, 0x12, 0x34, 0x4A, 0x34, 0x00}},
        // A partial group at the end is left out.
        {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {0x55, 0x12, 0x34, 0x56, 0x78, 0x00}},
        {Repeat({0x12, 0x34, 0x56, 0x78}, 2),
         {0x55, 0x12, 0x34, 0x56, 0x78, 0x55, 0x12, 0x34, 0x56, 0x78, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompressStc0(c.Input), c.Expected) << testing::PrintToString(c.Input);
    }
}

} // namespace
} // namespace kestrow
