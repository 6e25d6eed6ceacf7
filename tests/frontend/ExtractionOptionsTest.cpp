// kestrow's extraction options taken out of a companion program's arguments.
#include "frontend/ExtractionOptions.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Options are taken only from index First on. Earlier arguments, unknown ones such as "--x", and
// everything from "--" on stay in place. A First past the end takes nothing, leaving the defaults:
// Mirror true, Sprite8x16 false, TileOffset 0.
TEST(TakeExtractionOptions, TakesTheOptionsFromTheGivenArgumentOn) {
    const struct {
        std::vector<std::string> Args;
        std::size_t First;
        std::vector<std::string> Rest;
        bool Mirror;
        bool Sprite8x16;
        std::int32_t TileOffset;
    } cases[] = {
        {{"-nomirror", "a.png", "-sprite8x16", "-tileoffset", "-3", "--x"},
         1,
         {"-nomirror", "a.png", "--x"},
         true,
         true,
         -3},
        {{"-nomirror", "-sprite8x16"}, 0, {}, false, true, 0},
        {{"sizes", "--", "-nomirror"}, 0, {"sizes", "--", "-nomirror"}, true, false, 0},
        {{"a"}, 5, {"a"}, true, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        const ExtractionOptions options = TakeExtractionOptions(args, c.First);
        // In the first case "-tileoffset" and its value "-3" both leave the vector, while
        // "-nomirror" before index 1 stays.
        EXPECT_EQ(args, c.Rest);
        EXPECT_EQ(options.Mirror, c.Mirror);
        EXPECT_EQ(options.Sprite8x16, c.Sprite8x16);
        EXPECT_EQ(options.TileOffset, c.TileOffset);
    }
}

TEST(TakeExtractionOptions, LeavesTheArgumentsAsTheyWereOnAMistake) {
    // The value of -tileoffset is the next argument, whatever it looks like.
    std::vector<std::string> args = {"sizes", "-nomirror", "-tileoffset", "-sprite8x16"};
    // The copy is kept so that, after the UsageError, the test can show that nothing was removed,
    // not even the earlier "-nomirror".
    const std::vector<std::string> given = args;
    try {
        TakeExtractionOptions(args, 1);
        ADD_FAILURE() << "taken";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "-tileoffset needs an integer, got '-sprite8x16'.");
    }
    EXPECT_EQ(args, given);
}

} // namespace
} // namespace kestrow
