// Checks of how a program refuses a command line: the one-line error form every program keeps.
#pragma once

#include "support/TestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow::test {

// The arguments as one line, for a test's trace.
inline std::string JoinArguments(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& arg : args) {
        shown.append(" ").append(arg);
    }
    return shown;
}

// The run ended with status 1, printed nothing on standard output and `expected` as the one line
// on standard error; a trailing "..." in `expected` matches any rest of that line.
inline void ExpectOneLineError(const ProcessResult& result, const std::string& expected) {
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Out, "");
    const std::size_t open = expected.find("...");
    if (open != std::string::npos) {
        EXPECT_EQ(result.Err.compare(0, open, expected, 0, open), 0) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    } else {
        EXPECT_EQ(result.Err, expected + "\n");
    }
}

} // namespace kestrow::test
