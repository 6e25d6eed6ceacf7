// The companions' command-line conventions, on a small program with one subcommand.
#include "frontend/CommandLine.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// One subcommand "run" whose option and flag write into File and Fast. Each case builds a fresh
// program so values bound by one parse never reach the next.
struct SmallProgram {
    CLI::App App{"Does things.", "prog"};
    CLI::App* Run = nullptr;
    std::string File;
    bool Fast = false;

    SmallProgram() {
        Run = App.add_subcommand("run", "runs");
        Run->add_option("--file", File, "the file");
        Run->add_flag("--fast", Fast, "quickly");
        Run->footer("Run's own note.");
        // The usage line and Run's footer are what the help test looks for in the printed text.
        UseWholeProgramHelp(App, "Usage: prog run [--file F] [--fast]\n");
    }
};

// What parsing the arguments ends in: the stop's status and printed texts, or nothing.
struct Stop {
    int Status = 0;
    std::string Out;
    std::string Err;
};

// Returns nullopt when the arguments were taken. Help requests also arrive as CLI::ParseError, so
// both refusals and help end here with the status and the text ReportParseStop printed.
std::optional<Stop> Parse(SmallProgram& program, const std::vector<std::string>& args) {
    try {
        ParseArguments(program.App, args);
        return std::nullopt;
    } catch (const CLI::ParseError& stop) {
        // Capturing starts before ReportParseStop so that its printing is recorded rather than
        // shown.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Stop result;
        result.Status = ReportParseStop("prog", program.App, stop);
        result.Out = testing::internal::GetCapturedStdout();
        result.Err = testing::internal::GetCapturedStderr();
        return result;
    }
}

// An empty value given as "--file=" or as a separate "" is refused with status 1 rather than
// accepted. "--file=a=b" keeps everything after the first "=", and "--fast=" still sets the flag.
TEST(ParseArguments, RefusesEmptyValuesWhereTheLibraryWouldTakeTheNextArgument) {
    const struct {
        std::vector<std::string> Args;
        std::string Error; // empty when the arguments are taken
        std::string File;
        bool Fast;
    } cases[] = {
        {{"run", "--file=", "--fast"}, "prog: --file needs a value.\n", "", false},
        {{"run", "--file", ""}, "prog: --file needs a value.\n", "", false},
        {{"run", "--file=a=b", "--fast"}, "", "a=b", true},
        {{"run", "--fast="}, "", "", true},
        {{"run", "x", "--file", "f", "y"},
         "prog: The following arguments were not expected: x y\n",
         "",
         false},
    };
    for (const auto& c : cases) {
        // The second argument differs between cases, so it identifies the failing one.
        SCOPED_TRACE(c.Args[1]);
        SmallProgram program;
        const std::optional<Stop> stop = Parse(program, c.Args);
        if (c.Error.empty()) {
            // The stop's stderr is streamed only when the assertion fails, that is, when a stop
            // exists.
            ASSERT_FALSE(stop) << stop->Err;
            EXPECT_EQ(program.File, c.File);
            EXPECT_EQ(program.Fast, c.Fast);
        } else {
            ASSERT_TRUE(stop);
            EXPECT_EQ(stop->Status, 1);
            EXPECT_EQ(stop->Err, c.Error);
            EXPECT_EQ(stop->Out, "");
        }
    }
}

// Both a top-level --help and a -h after run's options stop with status 0, printing the whole
// program's help, including run's options and footer, on stdout.
TEST(UseWholeProgramHelp, PrintsTheWholeHelpAlsoAfterASubcommand) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"run", "--file", "f", "-h"}}) {
        SmallProgram program;
        const std::optional<Stop> stop = Parse(program, args);
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->Status, 0);
        EXPECT_EQ(stop->Err, "");
        // rfind from position 0 returning 0 means the output begins with the usage line, a blank
        // line and the description.
        EXPECT_EQ(stop->Out.rfind("Usage: prog run [--file F] [--fast]\n\nDoes things.\n", 0), 0u)
            << stop->Out;
        for (const char* part : {"runs", "--file TEXT", "the file", "Run's own note."}) {
            EXPECT_NE(stop->Out.find(part), std::string::npos) << part << " in\n" << stop->Out;
        }
    }
}

} // namespace
} // namespace kestrow
