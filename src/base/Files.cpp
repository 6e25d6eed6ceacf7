#include "base/Files.hpp"

#include "base/Memory.hpp"
#include "base/Platform.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// A stream (a pipe, a device) is read in pieces of this size, so that nothing is allocated
// before bytes actually arrive.
constexpr std::size_t ReadChunkSize = std::size_t{1} << 20;

// Reads what the file has, up to `size` bytes: fewer only at its end (0 there), -1 on failure.
std::int64_t ReadUpTo(SystemFile& file, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t got = file.ReadSome(data + done, size - done);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

// The reason a file call on `path` failed: the system's, except for a folder, which every system
// describes in its own way (Windows as a refused access, or not at all) and which is said alike.
int FailureOn(const std::string& path) {
    const int failure = LastSystemError();
    std::error_code ignored;
    return std::filesystem::is_directory(PathFromUtf8(path), ignored) ? EISDIR : failure;
}

// Devices, pipes and folders are opened as they are, and only a write that completes counts.
void WriteInPlace(const std::string& path, const Bytes& bytes) {
    SystemFile file = SystemFile::OpenToWrite(PathFromUtf8(path));
    if (!file.IsOpen()) {
        throw FileError("Couldn't open file for writing: " + path, FailureOn(path));
    }
    if (!file.WriteAll(bytes) || !file.Close()) {
        throw FileError("Couldn't write file: " + path, LastSystemError());
    }
}

// A new file beside `target`, or nothing when the folder takes no new file.
std::optional<std::pair<fs::path, SystemFile>> CreateSiblingFile(const fs::path& target) {
    static const unsigned long process = ProcessNumber();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = target.parent_path() /
                              PathFromUtf8("." + Utf8FromPath(target.filename()) + ".kestrow-" +
                                           std::to_string(process) + "-" + std::to_string(attempt));
        bool nameTaken = false;
        SystemFile file = SystemFile::CreateNew(name, nameTaken);
        if (file.IsOpen()) {
            return std::make_pair(name, std::move(file));
        }
        if (!nameTaken) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

FileError::FileError(const std::string& message, int systemError)
    : std::runtime_error(message),
      SystemReason_(systemError != 0 ? std::strerror(systemError) : "") {}

std::string FindSystemReason(const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error)) {
        return file->SystemReason();
    }
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        return FindSystemReason(inner);
    } catch (...) {
    }
    return {};
}

Bytes ReadWholeFile(const std::string& path) {
    SystemFile file = SystemFile::OpenToRead(PathFromUtf8(path));
    if (!file.IsOpen()) {
        throw FileError("Couldn't open file: " + path, FailureOn(path));
    }
    // A regular file says how large it is, and is read in one piece of that size and one byte
    // more, which arrives only if the file has grown meanwhile (and the rest is then read as a
    // stream's). Anything else is read piece by piece until it ends; a folder opens and then
    // refuses to be read.
    Bytes bytes;
    std::size_t piece = ReadChunkSize;
    if (const std::optional<std::uint64_t> size = file.RegularFileSize()) {
        piece = static_cast<std::size_t>(*size) + 1;
        ReserveLarge(bytes, piece);
    }
    for (;;) {
        const std::size_t done = bytes.size();
        bytes.resize(done + piece);
        const std::int64_t got = ReadUpTo(file, bytes.data() + done, piece);
        if (got < 0) {
            throw FileError("Couldn't read file: " + path, FailureOn(path));
        }
        bytes.resize(done + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < piece) {
            return bytes;
        }
        piece = ReadChunkSize;
    }
}

void WriteBinaryFile(const std::string& path, const Bytes& bytes) {
    if (path.empty()) {
        throw FileError("Couldn't open file for writing: ", ENOENT);
    }
    const FileFacts existing = InspectFile(PathFromUtf8(path));
    if (existing.Exists && !existing.Regular) {
        WriteInPlace(path, bytes);
        return;
    }
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (existing.Exists && !existing.Writable) {
        throw FileError("Couldn't open file for writing: " + path, EACCES);
    }
    const fs::path& target = existing.Resolved;
    std::optional<std::pair<fs::path, SystemFile>> sibling = CreateSiblingFile(target);
    if (!sibling) {
        // A folder that takes no new file may still hold a file that can be rewritten.
        WriteInPlace(path, bytes);
        return;
    }
    const fs::path& temporary = sibling->first;
    bool written = false;
    int failure = 0;
    {
        // Closed on every path before the file is moved or removed: Windows does neither to an
        // open file.
        SystemFile file = std::move(sibling->second);
        written = (!existing.Exists || KeepPermissions(file, existing)) && file.WriteAll(bytes) &&
                  file.Close();
        failure = written ? 0 : LastSystemError();
    }
    const MoveResult moved =
        written ? MoveIntoPlace(temporary, target, existing.Exists) : MoveResult::Failed;
    if (written && moved != MoveResult::Moved) {
        failure = LastSystemError();
    }
    if (moved != MoveResult::Moved) {
        RemoveFile(temporary);
        throw FileError("Couldn't write file: " + path +
                            (moved == MoveResult::TargetInUse
                                 ? " (another program has it open, and Windows does not "
                                   "let an open file be replaced)"
                                 : ""),
                        failure);
    }
}

bool IsSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    const fs::path one = PathFromUtf8(first);
    const fs::path other = PathFromUtf8(second);
    // Two paths to one file are both regular files or neither, so only one needs asking; the
    // check comes last, as paths to different files are the common case.
    return fs::equivalent(one, other, error) && !error && fs::is_regular_file(one, error);
}

} // namespace kestrow
