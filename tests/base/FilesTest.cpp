#include "base/Files.hpp"

#include "support/TestFiles.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteBinaryFile, ReplacesTheFileWithExactlyTheBytes) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.bin");
    test::WriteFileBytes(path, {9, 9, 9, 9, 9});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteBinaryFile(path, {1, 2, 3});
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{1, 2, 3}));
    // The replacement keeps the permission bits of the file it replaces.
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteBinaryFile(path, {});
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.bin"});
}

// A link stays a link; the file it names gets the bytes. Devices are written in place.
TEST(WriteBinaryFile, WritesThroughLinksAndIntoDevices) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("real.bin"), {9});
    fs::create_symlink("real.bin", dir.File("link.bin"));
    WriteBinaryFile(dir.File("link.bin"), {4, 5});
    EXPECT_TRUE(fs::is_symlink(dir.File("link.bin")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("real.bin")), (test::Bytes{4, 5}));
    WriteBinaryFile("/dev/null", {1, 2, 3});
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(WriteBinaryFile, ReportsEveryFailureWithThePath) {
    test::ScratchDir dir;
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {dir.File("missing/out.bin"),
         "Couldn't open file for writing: " + dir.File("missing/out.bin")},
        {dir.Path().string(), "Couldn't open file for writing: " + dir.Path().string()},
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

// A save cut short (here by a file-size limit, with its signal ignored) leaves the earlier file as
// it was and no partial file beside it.
TEST(WriteBinaryFile, KeepsTheEarlierFileWhenTheWriteFails) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.bin");
    test::WriteFileBytes(path, {7, 7, 7});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 1000;
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        WriteBinaryFile(path, test::Bytes(5000, 1));
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(message, "Couldn't write file: " + path);
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{7, 7, 7}));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.bin"});
}

} // namespace
} // namespace kestrow
