// The Windows side of base/Platform.hpp: arguments taken in UTF-16, standard streams in binary
// mode, wide file calls, and Windows' own replace for a save.
#include "base/Platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// Needs windows.h first.
#include <shellapi.h>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// Windows reads and writes at most this many bytes in one call.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Native(const SystemFile& file) {
    return reinterpret_cast<HANDLE>(file.Handle());
}

std::intptr_t FromNative(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// A handle that is only looked at, closed when done.
class QueryHandle {
public:
    explicit QueryHandle(HANDLE handle) : Handle_(handle) {}
    ~QueryHandle() {
        if (Handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(Handle_);
        }
    }
    QueryHandle(const QueryHandle&) = delete;
    QueryHandle& operator=(const QueryHandle&) = delete;

    HANDLE Get() const { return Handle_; }

private:
    HANDLE Handle_;
};

// Letters that UTF-16 cannot pair up become U+FFFD.
std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
    return wide;
}

void UseBinaryMode(std::FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor >= 0) {
        _setmode(descriptor, _O_BINARY);
    }
}

bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

} // namespace

int RunProgramMain(int argc, char** argv, int (*run)(int argc, char** argv)) {
    UseBinaryMode(stdin);
    UseBinaryMode(stdout);
    UseBinaryMode(stderr);

    // The C library's argv holds the arguments in the code page, which has no room for most
    // letters: the command line is read again as Windows keeps it, in UTF-16.
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count); wide != nullptr) {
        for (int i = 0; i < count; ++i) {
            arguments.push_back(Utf8FromWide(wide[i]));
        }
        ::LocalFree(wide);
    } else {
        arguments.assign(argv, argv + argc);
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    // A console shows the bytes in its code page: UTF-8 for the run, then the shell's own again.
    const bool console = IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE);
    const UINT consolePage = ::GetConsoleOutputCP();
    if (console) {
        ::SetConsoleOutputCP(CP_UTF8);
    }
    const int status = run(static_cast<int>(arguments.size()), pointers.data());
    if (console) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::SetConsoleOutputCP(consolePage);
    }
    return status;
}

fs::path PathFromUtf8(std::string_view utf8) {
    return fs::path(WideFromUtf8(utf8));
}

std::string Utf8FromPath(const fs::path& path) {
    return Utf8FromWide(path.generic_wstring());
}

SystemFile SystemFile::OpenToRead(const fs::path& path) {
    // Backup semantics open a folder too. Others may go on writing or renaming the file.
    return SystemFile(
        FromNative(::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

SystemFile SystemFile::OpenToWrite(const fs::path& path) {
    SystemFile file(
        FromNative(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    // Emptied here rather than made anew, which a device refuses and which would drop the
    // attributes of a file that stays.
    if (file.IsOpen() && ::GetFileType(Native(file)) == FILE_TYPE_DISK &&
        !::SetEndOfFile(Native(file))) {
        return SystemFile();
    }
    return file;
}

SystemFile SystemFile::CreateNew(const fs::path& path, bool& nameTaken) {
    SystemFile file(FromNative(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    const DWORD error = ::GetLastError();
    nameTaken = !file.IsOpen() && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    return file;
}

SystemFile::~SystemFile() {
    if (IsOpen()) {
        ::CloseHandle(Native(*this));
    }
}

SystemFile::SystemFile(SystemFile&& other) noexcept : Handle_(other.Handle_) {
    other.Handle_ = -1;
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) {
            ::CloseHandle(Native(*this));
        }
        Handle_ = other.Handle_;
        other.Handle_ = -1;
    }
    return *this;
}

std::int64_t SystemFile::ReadSome(std::uint8_t* data, std::size_t size) {
    DWORD got = 0;
    if (!::ReadFile(Native(*this), data, static_cast<DWORD>(std::min(size, LargestTransfer)), &got,
                    nullptr)) {
        // A pipe whose writer has gone has ended.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return got;
}

bool SystemFile::WriteAll(const Bytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD done = 0;
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - written, LargestTransfer));
        if (!::WriteFile(Native(*this), bytes.data() + written, chunk, &done, nullptr) ||
            done == 0) {
            return false;
        }
        written += done;
    }
    return true;
}

std::optional<std::uint64_t> SystemFile::RegularFileSize() {
    // A file on a disk; a pipe or a console has a type of its own.
    LARGE_INTEGER size{};
    if (::GetFileType(Native(*this)) != FILE_TYPE_DISK || !::GetFileSizeEx(Native(*this), &size) ||
        size.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool SystemFile::Close() {
    const HANDLE handle = Native(*this);
    Handle_ = -1;
    return ::CloseHandle(handle) != 0;
}

FileFacts InspectFile(const fs::path& path) {
    FileFacts facts;
    facts.Resolved = path;
    // Opened for its attributes only, which no other program's sharing mode can refuse; a link
    // is followed.
    const QueryHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    facts.Exists = file.Get() != INVALID_HANDLE_VALUE;
    if (!facts.Exists) {
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool onDisk = ::GetFileType(file.Get()) == FILE_TYPE_DISK &&
                        ::GetFileInformationByHandle(file.Get(), &information);
    facts.Regular = onDisk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    facts.Writable = !onDisk || (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    // A link is followed, so the file it names is replaced and the link stays.
    const DWORD ownAttributes = ::GetFileAttributesW(path.c_str());
    if (facts.Regular && ownAttributes != INVALID_FILE_ATTRIBUTES &&
        (ownAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        std::wstring linked(MAX_PATH, L'\0');
        DWORD length = 0;
        while ((length = ::GetFinalPathNameByHandleW(file.Get(), linked.data(),
                                                     static_cast<DWORD>(linked.size()),
                                                     FILE_NAME_NORMALIZED)) >= linked.size()) {
            linked.resize(length);
        }
        if (length > 0) {
            linked.resize(length);
            facts.Resolved = fs::path(linked);
        }
    }
    return facts;
}

bool KeepPermissions(SystemFile&, const FileFacts&) {
    // A new file takes its folder's access rules, as any file saved there does; a read-only file
    // is refused before a save begins.
    return true;
}

MoveResult MoveIntoPlace(const fs::path& complete, const fs::path& target, bool targetExists) {
    if (::MoveFileExW(complete.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return MoveResult::Moved;
    }
    const DWORD error = ::GetLastError();
    if (targetExists && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)) {
        // The target is in use when it cannot be opened for deleting by anyone sharing it fully.
        const QueryHandle probe(::CreateFileW(target.c_str(), DELETE, ShareAll, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (probe.Get() == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
            return MoveResult::TargetInUse;
        }
    }
    return MoveResult::Failed;
}

void RemoveFile(const fs::path& path) {
    ::DeleteFileW(path.c_str());
}

int LastSystemError() {
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return 0;
    }
}

unsigned long ProcessNumber() {
    return ::GetCurrentProcessId();
}

} // namespace kestrow
