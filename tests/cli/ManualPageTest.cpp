// kestrow's manual page documents the command line exactly as the program reads it.
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace kestrow {
namespace {

// The words of `text` that are option names: a dash, then letters, digits or more dashes.
std::set<std::string> OptionNamesIn(const std::string& text) {
    std::set<std::string> names;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == '.')) {
            word.pop_back();
        }
        if (word.size() >= 2 && word[0] == '-' &&
            word.find_first_not_of("-abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos) {
            names.insert(word);
        }
    }
    return names;
}

// Every option the usage text names (on the option lines, before the description column) has
// an entry in the manual page's option list, and the page lists no option the program does not
// know.
TEST(ManualPage, ListsExactlyTheOptionsOfTheUsageText) {
    test::ScratchDir dir;
    const test::ProcessResult help = test::RunKestrow({"-help"}, dir.Path());
    ASSERT_EQ(help.ExitStatus, 0);
    std::set<std::string> usageOptions;
    std::istringstream usage(help.Out);
    for (std::string line; std::getline(usage, line);) {
        if (line.rfind("  -", 0) == 0) {
            const std::set<std::string> names = OptionNamesIn(line.substr(0, 33));
            usageOptions.insert(names.begin(), names.end());
        }
    }
    ASSERT_FALSE(usageOptions.empty());

    // In mdoc an option list entry reads ".It Fl name [Ar value] [, Fl name ...]", each name
    // without its leading dash.
    std::set<std::string> pageOptions;
    std::istringstream page(test::ReadFileText(KESTROW_SOURCE_DIR "/man/kestrow.1"));
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".It Fl ", 0) != 0) {
            continue;
        }
        std::istringstream words(line);
        std::string previous;
        for (std::string word; words >> word; previous = word) {
            if (previous == "Fl") {
                pageOptions.insert("-" + word);
            }
        }
    }
    EXPECT_EQ(pageOptions, usageOptions);
}

} // namespace
} // namespace kestrow
