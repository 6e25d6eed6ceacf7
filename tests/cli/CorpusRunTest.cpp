// Runs the whole program on every image of the shared corpus of real third-party files, good and
// deliberately broken. Each run either converts the image or ends with one "Couldn't load" line
// and status 1, having written nothing. Under the sanitizer preset the binary is instrumented
// too, so a report ends the run with another status and fails the test.

#include "support/TestFiles.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// KESTROW_CORPUS names the folder, else the shared folder beside the checkout.
fs::path CorpusFolder() {
    const char* configured = std::getenv("KESTROW_CORPUS");
    return configured != nullptr ? fs::path(configured)
                                 : fs::path(KESTROW_SOURCE_DIR) / "../shared/corpus";
}

bool IsImageFile(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp" || extension == ".png" || extension == ".gif" ||
           extension == ".jpg" || extension == ".jpeg" || extension == ".pcx";
}

TEST(CorpusRun, EveryImageConvertsOrEndsWithOneLoadMessage) {
    const fs::path folder = CorpusFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no image corpus at " << folder;
    }
    test::ScratchDir scratch;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !IsImageFile(entry.path())) {
            continue;
        }
        const std::string path = fs::absolute(entry.path()).string();
        const test::ProcessResult run = test::RunKestrow(
            {path, "-savetiles", "t.bin", "-savepalette", "p.bin", "-palettetext", "gg"},
            scratch.Path());
        if (run.ExitStatus == 0) {
            EXPECT_EQ(run.Err, "") << path;
            EXPECT_TRUE(fs::exists(scratch.Path() / "t.bin")) << path;
        } else {
            EXPECT_EQ(run.ExitStatus, 1) << path << "\n" << run.Err;
            const std::string prefix = "Couldn't load '" + path + "': ";
            EXPECT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
            EXPECT_GT(run.Err.size(), prefix.size() + 1) << path;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(run.Err.back(), '\n') << path;
            EXPECT_EQ(run.Out, "") << path;
            EXPECT_FALSE(fs::exists(scratch.Path() / "t.bin")) << path;
        }
        fs::remove(scratch.Path() / "t.bin");
        fs::remove(scratch.Path() / "p.bin");
    }
}

} // namespace
} // namespace kestrow
