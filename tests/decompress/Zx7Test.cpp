#include "decompress/Zx7.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DecompressZx7, DecodesHandWrittenStreams) {
    const struct {
        const char* Name;
        Bytes Stream;
        Bytes Expected;
    } cases[] = {
        {"empty", {}, {}},
        {"first byte only", {0x41, 0x80, 0x00, 0x40}, {0x41}},
        {"literal", {0x00, 0x40, 0x00, 0x00, 0x20}, {0x00, 0x00}},
        {"overlapping match", {0x00, 0x8E, 0x00, 0x80, 0x00, 0x40}, Bytes(16, 0x00)},
        {"abc three times",
         {0x61, 0x25, 0x62, 0x63, 0x02, 0x80, 0x00, 0x40},
         {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63}},
        // Length 300: gamma code of 299 is eight 0 bits and 100101011.
        {"match longer than 255", {0x00, 0x80, 0x4A, 0xE0, 0x00, 0x00, 0x10}, Bytes(301, 0x00)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecompressZx7(c.Stream), c.Expected) << c.Name;
    }
    EXPECT_EQ(DecompressZx7({0x00, 0x8E, 0x00, 0x80, 0x00, 0x40}, 16), Bytes(16, 0x00));
}

TEST(DecompressZx7, RejectsBrokenStreamsSayingWhereAndWhy) {
    const struct {
        Bytes Stream;
        std::size_t MaxOutput;
        std::string Message;
    } cases[] = {
        {{0x41}, 100, "ZX7 stream: truncated at byte 1 (a flag bit is missing)."},
        {{0x00, 0x40}, 100, "ZX7 stream: truncated at byte 2 (a literal byte is missing)."},
        {{0x00, 0xE0}, 100, "ZX7 stream: truncated at byte 2 (an offset byte is missing)."},
        {{0x00, 0xE0, 0x00}, 100, "ZX7 stream: truncated at byte 3 (a length bit is missing)."},
        // Flag 1 and the length code 0001000 fill the bit byte; the long offset byte 80 then
        // needs four bits from a bit byte that is missing.
        {{0x00, 0x88, 0x80}, 100, "ZX7 stream: truncated at byte 3 (an offset bit is missing)."},
        {{0x41, 0xE0, 0x01, 0x00, 0x10},
         100,
         "ZX7 stream: match offset 2 reaches before the start of the data at byte 2."},
        {{0x41, 0x80, 0x00, 0x00},
         100,
         "ZX7 stream: length code with more than 16 leading zero bits at byte 3."},
        {{0x41, 0x80, 0x00, 0x40, 0x00},
         100,
         "ZX7 stream: 1 byte left over after the end marker, from byte 4."},
        {{0x41, 0x80, 0x00, 0x40, 0x41, 0x80, 0x00, 0x40},
         100,
         "ZX7 stream: 4 bytes left over after the end marker, from byte 4."},
        {{0x00, 0x8E, 0x00, 0x80, 0x00, 0x40},
         15,
         "ZX7 stream: output exceeds 15 bytes, the decoding limit, at byte 2."},
        {{0x41, 0x80, 0x00, 0x40},
         0,
         "ZX7 stream: output exceeds 0 bytes, the decoding limit, at byte 0."},
    };
    for (const auto& c : cases) {
        try {
            DecompressZx7(c.Stream, c.MaxOutput);
            ADD_FAILURE() << "no error for: " << c.Message;
        } catch (const DecompressError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

TEST(DecompressZx7, RejectsEveryTruncation) {
    // First byte, literals, a short match, a long match at offset 129 and the end marker.
    Bytes data;
    for (int i = 0; i < 129; ++i) {
        data.push_back(static_cast<std::uint8_t>(i));
    }
    Bytes stream{0x00};
    for (int group = 0; group < 16; ++group) {
        stream.push_back(0x00);
        stream.insert(stream.end(), data.begin() + 1 + 8 * group, data.begin() + 9 + 8 * group);
    }
    stream.insert(stream.end(), {0xA0, 0x80, 0x80, 0x00, 0x40});
    data.insert(data.end(), {0x00, 0x01, 0x02});
    ASSERT_EQ(DecompressZx7(stream), data);

    for (std::size_t size = 1; size < stream.size(); ++size) {
        const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(DecompressZx7(prefix), DecompressError) << size << " bytes";
    }
}

} // namespace
} // namespace kestrow
