// The binary table file, written out by hand: a little-endian offset per frame from the file's
// start, then each frame's (dx, dy, tile) byte triples, dx and dy in two's complement, and 0x80.
#include "tiles/Metasprite.hpp"

#include "support/Bytes.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;

// Offsets at both ends of their range, tiles at both ends of theirs, and an empty frame.
std::vector<std::vector<MetaspriteEntry>> Frames() {
    return {{{-8, -4, 10}, {0, -4, 11}}, {{127, -127, 255}}, {{-127, 0, 0}}, {}};
}

TEST(MetaspriteBin, BothWays) {
    const Bytes expected = {0x08, 0x00, 0x0F, 0x00, 0x13, 0x00, 0x17, 0x00, // offsets
                            0xF8, 0xFC, 0x0A, 0x00, 0xFC, 0x0B, 0x80,       // frame 0
                            0x7F, 0x81, 0xFF, 0x80,                         // frame 1
                            0x81, 0x00, 0x00, 0x80,                         // frame 2
                            0x80};                                          // frame 3
    EXPECT_EQ(EncodeMetaspriteBin(Frames()), expected);
    EXPECT_EQ(DecodeMetaspriteBin(expected), Frames());
    EXPECT_EQ(EncodeMetaspriteBin({}), Bytes{});
    EXPECT_TRUE(DecodeMetaspriteBin({}).empty());
}

TEST(MetaspriteBin, RefusesWhatTheFormCannotHold) {
    const struct {
        Bytes File;
        std::string Message;
    } broken[] = {
        {{0x08}, "The first offset does not end the table of offsets within the file."},
        {{0x03, 0x00, 0x80}, "The first offset does not end the table of offsets within the file."},
        {{0x02, 0x00}, "Frame 0 starts at byte 2, outside the frames."},
        {{0x04, 0x00, 0x01, 0x00, 0x80}, "Frame 1 starts at byte 1, outside the frames."},
        {{0x02, 0x00, 0x01, 0x02}, "Frame 0 runs off the end of the file."},
    };
    for (const auto& c : broken) {
        try {
            DecodeMetaspriteBin(c.File);
            ADD_FAILURE() << "no refusal: " << c.Message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
    const auto refusal = [](auto run) -> std::string {
        try {
            run();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no refusal";
    };
    EXPECT_EQ(refusal([] {
                  EncodeMetaspriteBin({{{-128, 0, 0}}});
              }),
              "The entry (-128, 0, 0) does not fit a table's bytes.");
    EXPECT_EQ(refusal([] {
                  EncodeMetaspriteBin({{{0, 0, 256}}});
              }),
              "The entry (0, 0, 256) does not fit a table's bytes.");
    // 13000 frames of one entry each: 26000 bytes of offsets, then 4 bytes a frame.
    EXPECT_EQ(refusal([] {
                  EncodeMetaspriteBin(std::vector<std::vector<MetaspriteEntry>>(
                      13000, std::vector<MetaspriteEntry>{{0, 0, 0}}));
              }),
              "Frame 9884 would start at byte 65536, past what a 16-bit offset reaches.");
}

} // namespace
} // namespace kestrow
