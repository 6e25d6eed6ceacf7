#pragma once

// What differs between the systems kestrow is built for, POSIX systems and Windows: how a program
// receives its arguments and writes its standard streams, file names, and the file calls beneath
// base/Files.cpp. Above this file, file names are UTF-8 text on every system.

#include "base/Bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// Every program's main: runs `run` with the arguments as UTF-8 text and returns its exit status,
// the standard streams carrying exactly the bytes written to them. Windows hands a program its
// arguments in UTF-16 and, in text mode, writes CR LF for every LF; neither reaches `run`.
int RunProgramMain(int argc, char** argv, int (*run)(int argc, char** argv));

// A file name given as UTF-8 text, as a path of the system. (On Windows a path made from narrow
// text reads it in the code page, which garbles every letter outside ASCII.)
std::filesystem::path PathFromUtf8(std::string_view utf8);
// The path as UTF-8 text, with '/' between its parts on every system.
std::string Utf8FromPath(const std::filesystem::path& path);

// An open file (or folder) of the system, closed when destroyed.
class SystemFile {
public:
    // The file opened for reading. A folder opens too, and then fails to be read, as on Linux.
    // Not open when the system refuses.
    static SystemFile OpenToRead(const std::filesystem::path& path);
    // The file opened for writing, made or emptied first; a device or a pipe is opened as it is.
    static SystemFile OpenToWrite(const std::filesystem::path& path);
    // A file made anew at `path` for writing, with the permissions a new file gets. Not open when
    // the folder takes no new file; `nameTaken` then says whether the name was the reason.
    static SystemFile CreateNew(const std::filesystem::path& path, bool& nameTaken);

    SystemFile() = default;
    ~SystemFile();
    SystemFile(SystemFile&& other) noexcept;
    SystemFile& operator=(SystemFile&& other) noexcept;
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool IsOpen() const { return Handle_ != -1; }
    // Reads up to `size` bytes: how many came, 0 at the end of the file, -1 when reading failed.
    std::int64_t ReadSome(std::uint8_t* data, std::size_t size);
    // Writes every byte; false when the system took fewer.
    bool WriteAll(const Bytes& bytes);
    // The size of a regular file; nothing for anything else (a pipe, a device, a folder).
    std::optional<std::uint64_t> RegularFileSize();
    // Closes now and says whether the system took every byte.
    bool Close();

    // A file descriptor, or a Windows handle; -1 for none on both.
    std::intptr_t Handle() const { return Handle_; }

private:
    explicit SystemFile(std::intptr_t handle) : Handle_(handle) {}

    std::intptr_t Handle_ = -1;
};

// What a save needs to know of the file at a path, a link at the path followed.
struct FileFacts {
    bool Exists = false;
    // A file that a save replaces with a complete new one; anything else (a folder, a device, a
    // pipe) is written in place.
    bool Regular = false;
    // The user may write it.
    bool Writable = false;
    // The file that a link at the path names, else the path.
    std::filesystem::path Resolved;
    // Its permission bits, on a system that has them.
    std::uint32_t Permissions = 0;
};
FileFacts InspectFile(const std::filesystem::path& path);

// Gives `file`, written to replace the file that `replaced` describes, that file's permissions;
// false when the system refuses.
bool KeepPermissions(SystemFile& file, const FileFacts& replaced);

enum class MoveResult { Moved, Failed, TargetInUse };
// Puts the complete file `complete` in the place of `target` (which exists when `targetExists`)
// so that the name holds one whole file at every moment. TargetInUse: Windows refuses because
// another program has the target open.
MoveResult MoveIntoPlace(const std::filesystem::path& complete, const std::filesystem::path& target,
                         bool targetExists);

// Removes the file, if it can.
void RemoveFile(const std::filesystem::path& path);

// The reason the last system call of this thread failed, as an errno value (0 when Windows gave a
// reason that has none), so that every system describes it in the same words.
int LastSystemError();

// This process's number, which no other running process has.
unsigned long ProcessNumber();

} // namespace kestrow
