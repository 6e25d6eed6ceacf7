// The whole program on arbitrary command lines, run in a scratch folder that holds a few small
// images. Arguments are the input's bytes split at each 0 byte. The run must end with status 0
// or 1, print an error exactly when it ends with 1, and let no exception out.
//
// Arguments holding a '/' are not run, so every path the program reads or writes stays inside the
// scratch folder, and only the small files placed there (or written by the run itself) can be
// read. The folder is emptied and refilled before every run.
#include "FuzzSupport.hpp"
#include "cli/RunCli.hpp"
#include "output/PngWriter.hpp"
#include "support/BmpFiles.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kestrow::fuzz::Bytes;

constexpr std::size_t MaxArguments = 24;
constexpr std::size_t MaxArgumentLength = 200;

struct Scratch {
    fs::path Folder;     // the program's working folder
    int Output = -1;     // where standard output goes during a run
    int Errors = -1;     // where standard error goes during a run; read back afterwards
    int RealErrors = -1; // the fuzzer's own standard error
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

void FillFolder(const fs::path& folder) {
    using namespace kestrow;
    fuzz::WriteBytes(folder / "a.bmp", test::BuildIndexedBmp({.Width = 16,
                                                              .Height = 16,
                                                              .BitsPerPixel = 4,
                                                              .Palette = fuzz::FourColours(),
                                                              .Pixels = fuzz::MirroredPicture(),
                                                              .ColoursUsed = 4}));
    fuzz::WriteBytes(folder / "c.gif", fuzz::TinyGif());
    Bytes rgba(24 * 8 * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>((i / 4) % 24 < 12 ? 0 : 200);
    }
    SavePngRgba((folder / "b.png").string(), 24, 8, rgba);
}

void EmptyFolder(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

std::string ReadBack(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    off_t at = 0;
    while ((got = ::pread(fd, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

// Runs the program with its standard output and error sent to scratch files; returns the status
// and what was written to standard error.
int RunCaptured(std::vector<std::string>& arguments, std::string& errors) {
    Scratch& scratch = TheScratch();
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    (void)::ftruncate(scratch.Errors, 0);
    const int savedOutput = ::dup(1);
    const int savedErrors = ::dup(2);
    ::dup2(scratch.Output, 1);
    ::dup2(scratch.Errors, 2);
    int status = -1;
    std::string escaped;
    try {
        status = kestrow::RunCli(static_cast<int>(arguments.size()), argv.data());
    } catch (const std::exception& error) {
        escaped = error.what();
    } catch (...) {
        escaped = "(not a std::exception)";
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOutput, 1);
    ::dup2(savedErrors, 2);
    ::close(savedOutput);
    ::close(savedErrors);
    (void)::ftruncate(scratch.Output, 0);
    if (!escaped.empty()) {
        kestrow::fuzz::FailFuzz("an exception left RunCli: " + escaped);
    }
    errors = ReadBack(scratch.Errors);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Scratch& scratch = TheScratch();
    const fs::path root = kestrow::fuzz::MakeScratchFolder("cli");
    scratch.Folder = root / "work";
    fs::create_directories(scratch.Folder);
    fs::current_path(scratch.Folder);
    scratch.Output = ::open((root / "stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    scratch.Errors = ::open((root / "stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    // Sanitizer reports must reach the real standard error even while a run's is redirected.
    scratch.RealErrors = ::dup(2);
    __sanitizer_set_report_fd(
        reinterpret_cast<void*>(static_cast<std::intptr_t>(scratch.RealErrors)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"kestrow"};
    std::string current;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        if (data[i] == '/' || current.size() >= MaxArgumentLength) {
            return -1;
        }
        current.push_back(static_cast<char>(data[i]));
    }
    if (arguments.size() > MaxArguments + 1) {
        return -1;
    }

    const Scratch& scratch = TheScratch();
    EmptyFolder(scratch.Folder);
    FillFolder(scratch.Folder);
    std::string errors;
    const int status = RunCaptured(arguments, errors);

    using kestrow::fuzz::CheckFuzz;
    CheckFuzz(status == 0 || status == 1, "exit status " + std::to_string(status));
    CheckFuzz((status == 1) == !errors.empty(), status == 1
                                                    ? "status 1 without an error message"
                                                    : "status 0 with an error message: " + errors);
    CheckFuzz(errors.empty() || errors.back() == '\n', "error message not ended by a newline");
    CheckFuzz(fs::current_path() == scratch.Folder, "the run changed the working folder");
    return 0;
}
