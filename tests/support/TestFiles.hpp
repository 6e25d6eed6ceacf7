#pragma once

// Helpers shared by the tests: scratch folders, whole-file reads and writes, and running the
// kestrow binary as a user would. BMP files built from pixel values come with it.

#include "support/BmpFiles.hpp"
#include "support/Bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kestrow::test {

// A fresh folder under the system temp directory, removed with everything in it on destruction.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        Path_ =
            std::filesystem::temp_directory_path() / ("kestrow-test-" + std::to_string(random()));
        std::filesystem::create_directories(Path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return Path_; }
    std::string File(const std::string& name) const { return (Path_ / name).string(); }

private:
    std::filesystem::path Path_;
};

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives an existing file a second name, `link`; `target` is the file's path from the link's
// folder. A symbolic link where anyone may make one; on Windows, where symbolic links need a
// privilege (and Wine makes none), a hard link, which is as much the same file.
inline void LinkToFile(const std::string& target, const std::string& link) {
#ifdef _WIN32
    std::filesystem::create_hard_link(std::filesystem::path(link).parent_path() / target, link);
#else
    std::filesystem::create_symlink(target, link);
#endif
}

// The files below a folder with their contents, by path within the folder.
inline std::map<std::string, Bytes> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            contents[entry.path().lexically_relative(folder).string()] =
                ReadFileBytes(entry.path().string());
        }
    }
    return contents;
}

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProcessResult {
    int ExitStatus = -1;
    std::string Out;
    std::string Err;
};

inline std::string QuoteForShell(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs a program with the arguments (UTF-8) in `workDir`, capturing its streams; standard input
// is empty. (support/RunProgram.cpp)
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workDir);

// The same with a standard output that refuses every write (a full device on Linux, a pipe that
// nobody reads on Windows); Out stays empty.
ProcessResult RunProgramWithUnwritableOutput(const std::string& program,
                                             const std::vector<std::string>& args,
                                             const std::filesystem::path& workDir);

// Runs the kestrow binary of this build.
inline ProcessResult RunKestrow(const std::vector<std::string>& args,
                                const std::filesystem::path& workDir) {
    return RunProgram(KESTROW_BINARY, args, workDir);
}

} // namespace kestrow::test
