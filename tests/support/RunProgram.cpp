// Starting the programs under test as a user would: through the shell on Linux, through
// CreateProcessW on Windows, with the arguments quoted as each system's C library splits them.
#include "base/Platform.hpp"
#include "support/TestFiles.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <sys/wait.h>
#endif

namespace kestrow::test {
namespace {

namespace fs = std::filesystem;

// Where a run's standard output goes.
enum class Output { Captured, Unwritable };

#ifdef _WIN32

// One argument of a command line as the C library splits it back: in quotes, with a quote, and
// the backslashes before a quote or before the closing quote, escaped.
std::wstring QuoteForCommandLine(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

HANDLE OpenInherited(const fs::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Run(const std::string& program, const std::vector<std::string>& args, const fs::path& workDir,
        Output output, const fs::path& out, const fs::path& err) {
    std::wstring command = QuoteForCommandLine(PathFromUtf8(program).make_preferred().native());
    for (const std::string& arg : args) {
        command += L" " + QuoteForCommandLine(PathFromUtf8(arg).native());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = OpenInherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdError = OpenInherited(err, GENERIC_WRITE, CREATE_ALWAYS);
    if (output == Output::Captured) {
        startup.hStdOutput = OpenInherited(out, GENERIC_WRITE, CREATE_ALWAYS);
    } else {
        // A pipe whose reading end is closed refuses every write.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE reading = nullptr;
        ::CreatePipe(&reading, &startup.hStdOutput, &inherited, 0);
        ::CloseHandle(reading);
    }
    PROCESS_INFORMATION process{};
    int status = -1;
    // Wine, on a busy machine, now and then fails to start a process that starts the next time.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   workDir.c_str(), &startup, &process) != 0;
    }
    if (started) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        const std::string reason =
            "CreateProcessW failed with error " + std::to_string(::GetLastError()) + "\n";
        DWORD written = 0;
        ::WriteFile(startup.hStdError, reason.data(), static_cast<DWORD>(reason.size()), &written,
                    nullptr);
    }
    ::CloseHandle(startup.hStdInput);
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    return status;
}

#else

int Run(const std::string& program, const std::vector<std::string>& args, const fs::path& workDir,
        Output output, const fs::path& out, const fs::path& err) {
    std::string command = "cd " + QuoteForShell(workDir.string()) + " && " + QuoteForShell(program);
    for (const std::string& arg : args) {
        command += " " + QuoteForShell(arg);
    }
    command += " >" + (output == Output::Captured ? QuoteForShell(out.string()) : "/dev/full") +
               " 2>" + QuoteForShell(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

ProcessResult RunCapturing(const std::string& program, const std::vector<std::string>& args,
                           const fs::path& workDir, Output output) {
    const fs::path out = workDir / ".stdout";
    const fs::path err = workDir / ".stderr";
    ProcessResult result;
    result.ExitStatus = Run(program, args, workDir, output, out, err);
    if (output == Output::Captured) {
        result.Out = ReadFileText(out.string());
    }
    result.Err = ReadFileText(err.string());
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    return result;
}

} // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir) {
    return RunCapturing(program, args, workDir, Output::Captured);
}

ProcessResult RunProgramWithUnwritableOutput(const std::string& program,
                                             const std::vector<std::string>& args,
                                             const fs::path& workDir) {
    return RunCapturing(program, args, workDir, Output::Unwritable);
}

} // namespace kestrow::test
