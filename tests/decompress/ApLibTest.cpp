/*
 * Checks DecompressApLib against hand-worked streams from ApLibStreams, against items the encoder
 * does not write, against malformed streams, and against every prefix of valid streams. Each test
 * passes in a byte vector and compares either the decoded bytes or the exact DecompressError text,
 * which names the byte offset and the cause. An optional second argument caps the output size in
 * bytes. A long input built here and encoded with CompressApLib joins the hand-worked streams, so
 * its prefixes must fail too.
 */
#include "decompress/ApLib.hpp"

#include "compress/ApLib.hpp"
#include "support/ApLibStreams.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace kestrow {
namespace {

using test::Bytes;

TEST(DecompressApLib, ReadsTheStreamsWorkedOutByHand) {
    for (const test::StreamCase& c : test::ApLibStreams()) {
        EXPECT_EQ(DecompressApLib(c.Stream), c.Data) << c.Name;
    }
}

// These streams decode correctly but are not encoder output, so only hand-written bytes reach
// these decoding paths.
TEST(DecompressApLib, ReadsItemsTheEncoderDoesNotWrite) {
    const struct {
        const char* Name;
        Bytes Stream;
        Bytes Output;
    } cases[] = {
        {"literal zero byte", {0x41, 0x60, 0x00, 0x00}, {0x41, 0x00}},
        {"repeat match after a short match and a literal",
         {0x41, 0x64, 0x42, 0x04, 0x43, 0x18, 0x00},
         {0x41, 0x42, 0x41, 0x42, 0x43, 0x42, 0x43}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecompressApLib(c.Stream), c.Output) << c.Name;
    }
}

// Each case must throw DecompressError with exactly its text, and reaching ADD_FAILURE means the
// stream was accepted. A limit of 0 fails before any output is written, so that error is reported
// at byte 0.
TEST(DecompressApLib, RejectsMalformedStreamsSayingWhereAndWhy) {
    const struct {
        Bytes Stream;
        std::size_t MaxOutput;
        std::string Message;
    } cases[] = {
        {{0x41}, 100, "aPLib stream: truncated at byte 1 (the end marker is missing)."},
        {{0x41, 0x20}, 100, "aPLib stream: truncated at byte 2 (a literal byte is missing)."},
        {{0x41, 0x60, 0x42}, 100, "aPLib stream: truncated at byte 3 (an offset byte is missing)."},
        {{0x00, 0xAD, 0x01}, 100, "aPLib stream: truncated at byte 3 (a gamma code is cut off)."},
        {{0x41, 0x07, 0x42, 0x43, 0x44, 0x45, 0x46},
         100,
         "aPLib stream: truncated at byte 7 (a one-byte copy is cut off)."},
        {{0x41, 0xE4},
         100,
         "aPLib stream: match offset 2 reaches before the start of the data at byte 1."},
        {{0x41, 0xC0, 0x04},
         100,
         "aPLib stream: match offset 2 reaches before the start of the data at byte 2."},
        {{0x41, 0x90, 0x2C},
         100,
         "aPLib stream: match offset 300 reaches before the start of the data at byte 2."},
        {{0x41, 0xA0, 0x00}, 100, "aPLib stream: match offset 0 at byte 2."},
        {{0x41, 0x80}, 100, "aPLib stream: repeat match before any offset at byte 1."},
        {{0x41, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         100,
         "aPLib stream: gamma code longer than 32 bits at byte 9."},
        {{0x41, 0xC0, 0x00, 0xFF},
         100,
         "aPLib stream: 1 byte left over after the end marker at byte 3."},
        {{0x41, 0xC0, 0x00, 0x00, 0x00},
         100,
         "aPLib stream: 2 bytes left over after the end marker at byte 3."},
        {{0x00, 0xAD, 0x01, 0xB0, 0x00},
         15,
         "aPLib stream: output exceeds the limit of 15 bytes at byte 3."},
        {{0x41, 0xC0, 0x00}, 0, "aPLib stream: output exceeds the limit of 0 bytes at byte 0."},
    };
    for (const auto& c : cases) {
        try {
            DecompressApLib(c.Stream, c.MaxOutput);
            ADD_FAILURE() << "accepted: " << c.Message;
        } catch (const DecompressError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    // The stream rejected above under a limit of 15 decodes to exactly 16 zero bytes under a limit
    // of 16, so output equal to the limit is allowed.
    EXPECT_EQ(DecompressApLib({0x00, 0xAD, 0x01, 0xB0, 0x00}, 16), Bytes(16, 0));
}

TEST(DecompressApLib, RejectsEveryTruncationOfAValidStream) {
    // The fixed seed keeps the built input, and so every prefix tried, the same on each run.
    std::mt19937 random(9);
    Bytes input;
    while (input.size() < 3000) {
        const std::size_t length = random() % 40;
        // Once the input has more than 300 bytes, about half the chunks copy 0 to 39 bytes from 1
        // to 300 bytes back. The copy can read bytes it has just appended, so a length greater
        // than the distance repeats a short pattern.
        if (random() % 2 == 0 && input.size() > 300) {
            const std::size_t from = input.size() - 1 - random() % 300;
            for (std::size_t j = 0; j < length; ++j) {
                input.push_back(input[from + j]);
            }
        } else {
            // Otherwise the chunk is 0 to 39 bytes drawn from only eight values, so short repeats
            // occur often.
            for (std::size_t j = 0; j < length; ++j) {
                input.push_back(static_cast<std::uint8_t>(random() % 8));
            }
        }
    }
    std::vector<test::StreamCase> streams = test::ApLibStreams();
    streams.push_back({"encoded mix of literals and copies", input, CompressApLib(input)});
    for (const test::StreamCase& c : streams) {
        // Prefixes run from 1 byte up to one byte short of the whole stream; the empty stream is
        // not tried here.
        for (std::size_t size = 1; size < c.Stream.size(); ++size) {
            const Bytes prefix(c.Stream.begin(),
                               c.Stream.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(DecompressApLib(prefix), DecompressError)
                << c.Name << ", prefix of " << size;
        }
    }
}

} // namespace
} // namespace kestrow
