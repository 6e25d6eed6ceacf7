/*
 * Checks that CompressStm writes the documented command stream for each tilemap and width, and
 * refuses widths outside the one-byte header range with a fixed message.
 */
#include "compress/Stm.hpp"

#include "support/StmStreams.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

TEST(CompressStm, WritesTheDocumentedCommands) {
    for (const test::StmStreamCase& c : test::StmStreams()) {
        EXPECT_EQ(CompressStm(c.Words, c.Width), c.Stream) << c.Name;
    }
}

TEST(CompressStm, RefusesAWidthTheHeaderCannotHold) {
    for (const std::int32_t width : {256, -1, 100000}) {
        try {
            CompressStm(test::Le({0x0001}), width);
            // ADD_FAILURE rather than FAIL, so the remaining widths are still tried.
            ADD_FAILURE() << "width " << width << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(
                error.what(),
                "STM's tilemap width header is a single byte -- width must be 0-255 tiles.");
        }
    }
}

} // namespace
} // namespace kestrow
