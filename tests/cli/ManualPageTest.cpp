// kestrow's manual page documents the command line exactly as the program reads it.
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace kestrow {
namespace {

// Every option the usage text names (the words at the start of its option lines) has an entry in
// the manual page's option list, and the page lists no option the program does not know.
TEST(ManualPage, ListsExactlyTheOptionsOfTheUsageText) {
    test::ScratchDir dir;
    const test::ProcessResult help = test::RunKestrow({"-help"}, dir.Path());
    ASSERT_EQ(help.ExitStatus, 0);
    std::set<std::string> usageOptions;
    const std::regex optionLine(R"(^  (-[^ ].*?)(  |$))");
    const std::regex optionName(R"(-{1,2}[a-z0-9]+)");
    std::istringstream usage(help.Out);
    for (std::string line; std::getline(usage, line);) {
        std::smatch names;
        if (std::regex_search(line, names, optionLine)) {
            const std::string field = names[1];
            for (std::sregex_iterator it(field.begin(), field.end(), optionName), end; it != end;
                 ++it) {
                usageOptions.insert(it->str());
            }
        }
    }
    ASSERT_FALSE(usageOptions.empty());

    // In mdoc an option is written "Fl name" without its leading dash.
    std::set<std::string> pageOptions;
    const std::string page = test::ReadFileText(KESTROW_SOURCE_DIR "/man/kestrow.1");
    const std::regex listedOption(R"(^\.It Fl ([^ \n]+)(?: , Fl ([^ \n]+))?(?: , Fl ([^ \n]+))?)");
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        std::smatch listed;
        if (std::regex_search(line, listed, listedOption)) {
            for (std::size_t i = 1; i < listed.size(); ++i) {
                if (listed[i].matched) {
                    pageOptions.insert("-" + listed[i].str());
                }
            }
        }
    }
    EXPECT_EQ(pageOptions, usageOptions);
}

} // namespace
} // namespace kestrow
