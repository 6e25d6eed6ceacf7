#include "decompress/Zx7.hpp"

#include "support/Zx7Streams.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

using test::Bytes;

TEST(DecompressZx7, DecodesHandWrittenStreams) {
    for (const test::StreamCase& c : test::Zx7Streams()) {
        EXPECT_EQ(DecompressZx7(c.Stream), c.Data) << c.Name;
    }
    // Longer than any match the encoder writes: the gamma code of 299 is eight 0 bits and
    // 100101011.
    EXPECT_EQ(DecompressZx7({0x00, 0x80, 0x4A, 0xE0, 0x00, 0x00, 0x10}), Bytes(301, 0x00));
    // Output up to the limit exactly.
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

// The last byte of a stream always holds bits of its end marker, so no shorter stream is whole.
TEST(DecompressZx7, RejectsEveryTruncation) {
    for (const test::StreamCase& c : test::Zx7Streams()) {
        for (std::size_t size = 1; size < c.Stream.size(); ++size) {
            const Bytes prefix(c.Stream.begin(),
                               c.Stream.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(DecompressZx7(prefix), DecompressError)
                << c.Name << ", " << size << " bytes";
        }
    }
}

} // namespace
} // namespace kestrow
