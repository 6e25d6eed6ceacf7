#include "base/Files.hpp"

#include "support/TestFiles.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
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
        {KESTROW_FULL_DEVICE, "Couldn't write file: " KESTROW_FULL_DEVICE,
         "No space left on device"},
        {"", "Couldn't open file for writing: ", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            WriteBinaryFile(c.Path, {1, 2, 3});
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), c.Message);
#ifndef _WIN32
            // Windows gives its own reasons for some of these.
            EXPECT_EQ(error.SystemReason(), c.Reason) << c.Path;
#endif
        }
    }
    // An empty path names no file, and makes none in the working folder either.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

#ifndef _WIN32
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
#endif

// A regular file is read in one piece of the size it reports and one byte more; every size comes
// back whole, and so does a file that reports less than it holds (Linux's /proc files report 0).
TEST(ReadWholeFile, ReadsRegularFilesOfEverySize) {
    test::ScratchDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                   std::size_t{65536}, std::size_t{65537}, std::size_t{1} << 20,
                                   (std::size_t{1} << 20) + 65537, (std::size_t{3} << 20) + 7}) {
        test::Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 509);
        }
        const std::string path = dir.File("file-" + std::to_string(size) + ".bin");
        test::WriteFileBytes(path, bytes);
        EXPECT_EQ(ReadWholeFile(path), bytes) << size << " bytes";
    }
#ifdef __linux__
    const Bytes status = ReadWholeFile("/proc/self/status");
    const std::string text(status.begin(), status.end());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    EXPECT_NE(text.find("\nPid:"), std::string::npos) << text;
#endif
}

TEST(ReadWholeFile, ReportsFilesItCannotOpenOrRead) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("three.bin"), {1, 2, 3});
    EXPECT_EQ(ReadWholeFile(dir.File("three.bin")), (test::Bytes{1, 2, 3}));
#ifndef _WIN32
    EXPECT_EQ(ReadWholeFile("/dev/null"), test::Bytes{});
#endif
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
#ifndef _WIN32
            // Windows gives its own reasons for some of these.
            EXPECT_EQ(error.SystemReason(), c.Reason) << c.Path;
#endif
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
    test::LinkToFile("a.bin", dir.File("soft.bin"));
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
