/*
 * Checks DecompressStm, which returns a Width and a Words vector of 16-bit values stored as bytes.
 * It is tested against documented command streams, against streams that move the high part of the
 * current word through carries and temporary changes, and against truncated or malformed streams.
 * MessageOf turns a DecompressError into its text and success into "accepted", so every case,
 * including one that must pass, compares plain strings.
 */
#include "decompress/Stm.hpp"

#include "support/StmStreams.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

using test::Bytes;
using test::Le;

TEST(DecompressStm, ReadsTheDocumentedCommands) {
    for (const test::StmStreamCase& c : test::StmStreams()) {
        SCOPED_TRACE(c.Name);
        const StmDecoded decoded = DecompressStm(c.Stream);
        EXPECT_EQ(decoded.Width, c.Width);
        // A documented case may list an odd trailing byte; only whole two-byte words are compared,
        // so 7 listed bytes compare as 6.
        EXPECT_EQ(decoded.Words, Bytes(c.Words.begin(), c.Words.begin() + c.Words.size() / 2 * 2));
    }
}

TEST(DecompressStm, KeepsTheHighPartAsTheCommandsSay) {
    const struct {
        std::string Name;
        Bytes Stream;
        std::vector<std::uint16_t> Words;
    } cases[] = {
        {"a carry moves the high part past 31",
         {0x00, 0xFA, 0x03, 0xFF, 0x04, 0x05, 0x00},
         {0x1FFF, 0x2000, 0x2005}},
        {"a temporary change is undone after its run, carry or not",
         {0x00, 0xFE, 0x03, 0xFF, 0x04, 0x05, 0x00},
         {0x1FFF, 0x2000, 0x0005}},
        {"a temporary change returns to the high part it replaced",
         {0x00, 0x0A, 0x04, 0x01, 0xFE, 0x04, 0x02, 0x04, 0x03, 0x00},
         {0x0101, 0x1F02, 0x0103}},
        {"a temporary change covers a whole repeat run",
         {0x00, 0x16, 0x05, 0x09, 0x04, 0x01, 0x00},
         {0x0209, 0x0209, 0x0209, 0x0001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const StmDecoded decoded = DecompressStm(c.Stream);
        // Every stream here starts with a zero header byte, and the width read from it is 0.
        EXPECT_EQ(decoded.Width, 0);
        // Le lays out the expected 16-bit values as bytes in the order Words uses.
        EXPECT_EQ(decoded.Words, Le(c.Words));
    }
}

// Only DecompressError is caught, so any other exception still fails the test.
std::string MessageOf(const Bytes& stream, std::size_t maxOutput = DefaultDecompressLimit) {
    try {
        DecompressStm(stream, maxOutput);
    } catch (const DecompressError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(DecompressStm, RejectsEveryTruncation) {
    const Bytes stream = {0x05, 0x0E, 0x04, 0x05, 0x03, 0xFF, 0x0C,
                          0x05, 0x09, 0x02, 0x12, 0x09, 0x07, 0x00};
    // Proves that the full stream is valid before its prefixes are tried.
    ASSERT_EQ(DecompressStm(stream).Words,
              Le({0x0105, 0x00FF, 0x0100, 0x0105, 0x0109, 0x0102, 0x0207, 0x0207, 0x0207, 0x0207}));
    // A prefix may fail because a command is cut off or because the end byte is missing after the
    // last whole command. Either message must name this prefix's length; at size 0 the width
    // header is what is cut off.
    for (std::size_t size = 0; size < stream.size(); ++size) {
        const std::string message = MessageOf(Bytes(stream.begin(), stream.begin() + size));
        const bool truncated =
            message.rfind("STM stream: truncated at byte " + std::to_string(size) + " (", 0) == 0;
        const bool unended =
            message == "STM stream: missing end byte after byte " + std::to_string(size - 1) + ".";
        EXPECT_TRUE(truncated || unended) << "size " << size << ": " << message;
    }
}

TEST(DecompressStm, NamesWhatIsWrongAndWhere) {
    // A zero header and 0xFA, then 225 pairs of 0x07 0xFF and an end byte. Pair k starts at byte 2
    // + 2k, so the last pair, k = 224, sits at byte 450, which is the run the message blames.
    Bytes countingPastFFFF = {0x00, 0xFA};
    for (int run = 0; run < 225; ++run) {
        countingPastFFFF.insert(countingPastFFFF.end(), {0x07, 0xFF});
    }
    countingPastFFFF.push_back(0x00);

    const struct {
        Bytes Stream;
        std::size_t MaxOutput;
        std::string Message;
    } cases[] = {
        {{}, DefaultDecompressLimit, "STM stream: truncated at byte 0 (width header)."},
        {{0x04}, DefaultDecompressLimit, "STM stream: missing end byte after byte 0."},
        {{0x04, 0x0B}, DefaultDecompressLimit, "STM stream: truncated at byte 2 (run at byte 1)."},
        {{0x04, 0x0C, 0x05, 0x09},
         DefaultDecompressLimit,
         "STM stream: truncated at byte 4 (run at byte 1)."},
        {{0x03, 0x0A, 0x00},
         DefaultDecompressLimit,
         "STM stream: high-part change at byte 1 is followed by the end byte."},
        {{0x03, 0x0A, 0x16, 0x04, 0x01, 0x00},
         DefaultDecompressLimit,
         "STM stream: high-part change at byte 1 is followed by another at byte 2."},
        {{0x03, 0x04, 0x01, 0x00, 0x00},
         DefaultDecompressLimit,
         "STM stream: data continues after the end byte, at byte 4."},
        {countingPastFFFF, DefaultDecompressLimit,
         "STM stream: incrementing run at byte 450 counts past word FFFF."},
        {{0x03, 0x05, 0x00, 0x00},
         5,
         "STM stream: run at byte 1 passes the limit of 5 output bytes."},
        {{0x03, 0x05, 0x00, 0x00}, 6, "accepted"},
    };
    // The last two cases differ only in the limit: the run yields 6 output bytes, so it is refused
    // under a limit of 5 and accepted at 6.
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.Stream, c.MaxOutput), c.Message);
    }
}

} // namespace
} // namespace kestrow
