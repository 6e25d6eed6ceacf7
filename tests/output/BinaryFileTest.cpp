/*
 * Checks that WriteBinaryFile replaces a file's contents with exactly the bytes given, empty input
 * included, and that each way a write can fail throws a runtime_error whose message names the
 * path.
 */
#include "output/BinaryFile.hpp"

#include "support/TestFiles.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(WriteBinaryFile, ReplacesTheFileWithExactlyTheBytes) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.bin");
    // The old file is longer than the new bytes, so any leftover bytes would show if the file were
    // not cut to length.
    test::WriteFileBytes(path, {9, 9, 9, 9, 9});
    WriteBinaryFile(path, {1, 2, 3});
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{1, 2, 3}));
    WriteBinaryFile(path, {});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(WriteBinaryFile, ReportsEveryFailureWithThePath) {
    test::ScratchDir dir;
    // A missing folder and a path that is itself a folder both fail on opening.
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {dir.File("missing/out.bin"),
         "Couldn't open file for writing: " + dir.File("missing/out.bin")},
        {dir.Path().string(), "Couldn't open file for writing: " + dir.Path().string()},
        // A tiny write stays in the stream's buffer; the full disk only shows on flush.
        {"/dev/full", "Couldn't write file: /dev/full"},
    };
    for (const auto& c : cases) {
        try {
            WriteBinaryFile(c.Path, {1, 2, 3});
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

} // namespace
} // namespace kestrow
