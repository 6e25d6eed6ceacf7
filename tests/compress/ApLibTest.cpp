/*
 * Checks that CompressApLib turns each input from the shared aPLib cases into exactly the stream
 * worked out for it.
 */
#include "compress/ApLib.hpp"

#include "support/ApLibStreams.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(CompressApLib, WritesTheStreamsWorkedOutByHand) {
    for (const test::StreamCase& c : test::ApLibStreams()) {
        EXPECT_EQ(CompressApLib(c.Data), c.Stream) << c.Name;
    }
}

} // namespace
} // namespace kestrow
