#include "base/Files.hpp"

#include "support/TestFiles.hpp"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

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

// The message is kestrow's own; the system's reason comes apart, for the programs that show it.
TEST(WriteBinaryFile, ReportsEveryFailureWithThePath) {
    test::ScratchDir dir;
    const struct {
        std::string Path;
        std::string Message;
        std::string Reason;
    } cases[] = {
        {dir.File("missing/out.bin"),
         "Couldn't open file for writing: " + dir.File("missing/out.bin"),
         "No such file or directory"},
        {dir.Path().string(), "Couldn't open file for writing: " + dir.Path().string(),
         "Is a directory"},
        {"/dev/full", "Couldn't write file: /dev/full", "No space left on device"},
        {"", "Couldn't open file for writing: ", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            WriteBinaryFile(c.Path, {1, 2, 3});
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), c.Message);
            EXPECT_EQ(error.SystemReason(), c.Reason) << c.Path;
        }
    }
    // An empty path names no file, and makes none in the working folder either.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// A stream has no size to read up to: its bytes are read until it ends, in many pieces.
TEST(ReadWholeFile, ReadsPipesToTheirEnd) {
    test::Bytes sent(300000);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < sent.size()) {
            const ssize_t wrote = ::write(ends[1], sent.data() + done, sent.size() - done);
            if (wrote <= 0) {
                break;
            }
            done += static_cast<std::size_t>(wrote);
        }
        ::close(ends[1]);
    });
    const Bytes got = ReadWholeFile("/dev/fd/" + std::to_string(ends[0]));
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(got, sent);
}

TEST(ReadWholeFile, ReportsFilesItCannotOpenOrRead) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("three.bin"), {1, 2, 3});
    EXPECT_EQ(ReadWholeFile(dir.File("three.bin")), (test::Bytes{1, 2, 3}));
    EXPECT_EQ(ReadWholeFile("/dev/null"), test::Bytes{});
    const struct {
        std::string Path;
        std::string Message;
        std::string Reason;
    } cases[] = {
        {dir.File("none.bin"), "Couldn't open file: " + dir.File("none.bin"),
         "No such file or directory"},
        {dir.Path().string(), "Couldn't read file: " + dir.Path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            ReadWholeFile(c.Path);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), c.Message);
            EXPECT_EQ(error.SystemReason(), c.Reason) << c.Path;
        }
    }
}

// The reason survives a message wrapped around the file's (std::throw_with_nested).
TEST(FindSystemReason, LooksThroughWrappedMessages) {
    try {
        try {
            ReadWholeFile("/nonexistent/kestrow.bin");
        } catch (const FileError& error) {
            std::throw_with_nested(
                std::runtime_error(std::string("Couldn't load: ") + error.what()));
        }
    } catch (const std::exception& error) {
        EXPECT_EQ(FindSystemReason(error), "No such file or directory");
    }
    EXPECT_EQ(FindSystemReason(std::runtime_error("no file involved")), "");
}

// What a write would destroy: one regular file, however it is named. Names of nothing, and
// devices, are no file to lose.
TEST(IsSameFile, FollowsLinksAndSpellingsToTheFile) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("a.bin"), {1});
    test::WriteFileBytes(dir.File("b.bin"), {1});
    fs::create_symlink("a.bin", dir.File("soft.bin"));
    fs::create_hard_link(dir.File("a.bin"), dir.File("hard.bin"));
    fs::create_directory(dir.Path() / "sub");
    const std::string a = dir.File("a.bin");
    const struct {
        std::string First;
        std::string Second;
        bool Same;
    } cases[] = {
        {a, a, true},
        {a, (dir.Path() / "sub" / ".." / "." / "a.bin").string(), true},
        {a, dir.File("soft.bin"), true},
        {dir.File("hard.bin"), a, true},
        {a, dir.File("b.bin"), false},
        {dir.File("new.bin"), dir.File("new.bin"), false},
        {a, "", false},
        {"/dev/null", "/dev/null", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameFile(c.First, c.Second), c.Same) << c.First << " / " << c.Second;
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
