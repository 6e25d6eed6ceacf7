// Runs the whole program on every image of the shared corpus of real third-party files, good and
// deliberately broken, and checks each against its row of the conformance table
// (tests/data/corpus-outcomes.tsv): converted with the size and colour count the file has, or
// refused with the one message that fits it. The table must cover every image of the corpus and
// nothing else. Under the sanitizer preset the binary is instrumented too, so a report ends the
// run with another status and fails the test.

#include "support/CorpusTable.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

TEST(CorpusTable, CoversEveryCorpusImageAndNothingElse) {
    const test::CorpusTable table = test::ReadCorpusTable();
    for (const std::string& problem : table.Problems) {
        ADD_FAILURE() << test::CorpusTablePath().string() << ", " << problem;
    }
    const fs::path folder = test::CorpusFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no image corpus at " << folder;
    }
    const std::vector<std::string> images = test::CorpusImages(folder);
    std::vector<std::string> listed;
    for (const test::CorpusRow& row : table.Rows) {
        listed.push_back(row.Path);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> unlisted;
    std::set_difference(images.begin(), images.end(), listed.begin(), listed.end(),
                        std::back_inserter(unlisted));
    std::vector<std::string> missing;
    std::set_difference(listed.begin(), listed.end(), images.begin(), images.end(),
                        std::back_inserter(missing));
    for (const std::string& path : unlisted) {
        ADD_FAILURE() << "corpus image without a row in the table: " << path;
    }
    for (const std::string& path : missing) {
        ADD_FAILURE() << "table row for a file the corpus does not have: " << path;
    }
    EXPECT_GT(images.size(), 0u) << "no images under " << folder;
}

// Whether the first stdout line is "Loaded 'PATH': WxH, N colours." as the row expects ("colour."
// for one is accepted too; any N where the row gives none).
bool LoadedLineFits(const std::string& out, const std::string& path, const test::CorpusRow& row) {
    const std::string line = out.substr(0, out.find('\n'));
    const std::string head = "Loaded '" + path + "': " + std::to_string(row.Width) + "x" +
                             std::to_string(row.Height) + ", ";
    if (line.rfind(head, 0) != 0) {
        return false;
    }
    const std::string count = line.substr(head.size(), line.find(' ', head.size()) - head.size());
    if (count.empty() || !std::all_of(count.begin(), count.end(),
                                      [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    if (row.Colours && count != std::to_string(*row.Colours)) {
        return false;
    }
    const std::string tail = line.substr(head.size() + count.size());
    return tail == " colours." || (count == "1" && tail == " colour.");
}

TEST(CorpusRun, EveryImageEndsAsTheTableSays) {
    const fs::path folder = test::CorpusFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no image corpus at " << folder;
    }
    const test::CorpusTable table = test::ReadCorpusTable();
    test::ScratchDir scratch;
    const fs::path tiles = scratch.Path() / "t.bin";
    int checked = 0;
    int differing = 0;
    for (const test::CorpusRow& row : table.Rows) {
        const fs::path file = fs::weakly_canonical(fs::absolute(folder / row.Path));
        if (!fs::is_regular_file(file)) {
            continue; // reported by CorpusTable.CoversEveryCorpusImageAndNothingElse
        }
        const std::string path = file.string();
        const test::ProcessResult run = test::RunKestrow(
            {path, "-savetiles", "t.bin", "-savepalette", "p.bin", "-palettetext", "gg"},
            scratch.Path());
        const bool wroteTiles = fs::exists(tiles);
        fs::remove(tiles);
        fs::remove(scratch.Path() / "p.bin");
        ++checked;

        std::vector<std::string> faults;
        if (!row.Refused()) {
            if (run.ExitStatus != 0) {
                faults.push_back("exit status " + std::to_string(run.ExitStatus) + ", not 0");
            }
            if (!run.Err.empty()) {
                faults.push_back("something on stderr");
            }
            if (!wroteTiles) {
                faults.push_back("no tile file written");
            }
            if (!LoadedLineFits(run.Out, path, row)) {
                faults.push_back("first stdout line is not \"Loaded '...': " + row.Expect + ".\"");
            }
        } else {
            const std::string prefix = "Couldn't load '" + path + "': ";
            const std::optional<std::string> reason = row.ExpectedReason();
            if (run.ExitStatus != 1) {
                faults.push_back("exit status " + std::to_string(run.ExitStatus) + ", not 1");
            }
            if (!run.Out.empty()) {
                faults.push_back("something on stdout");
            }
            if (wroteTiles) {
                faults.push_back("a tile file was written");
            }
            const bool oneLine = run.Err.size() > prefix.size() + 1 && run.Err.back() == '\n' &&
                                 std::count(run.Err.begin(), run.Err.end(), '\n') == 1 &&
                                 run.Err.rfind(prefix, 0) == 0;
            if (!oneLine) {
                faults.push_back("stderr is not one \"Couldn't load '...': <reason>\" line");
            } else if (reason && run.Err != prefix + *reason + "\n") {
                faults.push_back("reason is not \"" + *reason + "\"");
            }
        }
        if (!faults.empty()) {
            ++differing;
            std::string listed;
            for (const std::string& fault : faults) {
                listed += "\n  - " + fault;
            }
            ADD_FAILURE() << row.Path << " (table line " << row.Line << ")\n  expected "
                          << row.Describe() << ": " << row.Note << listed
                          << "\n  exit status: " << run.ExitStatus << "\n  stdout: "
                          << run.Out.substr(0, run.Out.find('\n')) << "\n  stderr: " << run.Err;
        }
    }
    EXPECT_EQ(differing, 0) << differing << " of " << checked << " corpus images differ from "
                            << test::CorpusTablePath().string();
}

} // namespace
} // namespace kestrow
