#include "base/Files.hpp"

#include "support/TestFiles.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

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
#ifndef _WIN32
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    WriteBinaryFile(path, {1, 2, 3});
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{1, 2, 3}));
#ifndef _WIN32
    // The replacement keeps the permission bits of the file it replaces.
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    WriteBinaryFile(path, {});
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.bin"});
}

// A link stays a link; the file it names gets the bytes. Devices are written in place.
TEST(WriteBinaryFile, WritesThroughLinksAndIntoDevices) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("real.bin"), {9});
    std::error_code noLink;
    fs::create_symlink("real.bin", dir.File("link.bin"), noLink);
#ifndef _WIN32
    // Windows makes links only for a user who holds a privilege to.
    ASSERT_FALSE(noLink) << noLink.message();
#endif
    if (!noLink) {
        WriteBinaryFile(dir.File("link.bin"), {4, 5});
        EXPECT_TRUE(fs::is_symlink(dir.File("link.bin")));
        EXPECT_EQ(test::ReadFileBytes(dir.File("real.bin")), (test::Bytes{4, 5}));
    }
#ifdef _WIN32
    WriteBinaryFile("NUL", {1, 2, 3});
#else
    WriteBinaryFile("/dev/null", {1, 2, 3});
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
#endif
}

// File names are UTF-8 on every system (Windows would read narrow ones in its code page): a name
// with letters of any script and spaces is written, replaced and read back under that name.
TEST(WriteBinaryFile, WritesFilesOfAnyName) {
    test::ScratchDir dir;
    const std::string name = "h\xC3\xA9ros \xCE\xA9\xCE\xBC \xE6\x9D\xB1\xE4\xBA\xAC.bin";
    const std::string path = dir.File("") + name;
    WriteBinaryFile(path, {1, 2});
    WriteBinaryFile(path, {3, 4, 5});
    EXPECT_EQ(ReadWholeFile(path), (test::Bytes{3, 4, 5}));
    // The system's own UTF-8 form of each name, apart from the code under test.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        const std::u8string utf8 = entry.path().filename().u8string();
        names.emplace_back(utf8.begin(), utf8.end());
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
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
        {KESTROW_FULL_DEVICE, "Couldn't write file: " KESTROW_FULL_DEVICE},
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
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit to cut a save short";
#else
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
#endif
}

#ifdef _WIN32
// Windows does not let a file be replaced while another program holds it open without sharing
// its deletion: the save says so and the file stays as it was, until that program lets it go.
TEST(WriteBinaryFile, KeepsAFileThatAnotherProgramHoldsOpen) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.bin");
    test::WriteFileBytes(path, {7, 7, 7});
    const HANDLE held =
        ::CreateFileW(fs::path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string message;
    try {
        WriteBinaryFile(path, {1, 2});
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    ::CloseHandle(held);
    EXPECT_EQ(message, "Couldn't write file: " + path +
                           " (another program has it open, and Windows does not let an open file "
                           "be replaced)");
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{7, 7, 7}));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.bin"});
    WriteBinaryFile(path, {1, 2});
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{1, 2}));
}

// A read-only file is kept, although its folder would let it be replaced.
TEST(WriteBinaryFile, KeepsAReadOnlyFile) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.bin");
    test::WriteFileBytes(path, {7});
    fs::permissions(path, fs::perms::owner_read);
    std::string message;
    try {
        WriteBinaryFile(path, {1});
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Couldn't open file for writing: " + path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{7}));
}
#endif

} // namespace
} // namespace kestrow
