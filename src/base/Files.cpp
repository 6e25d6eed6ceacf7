#include "base/Files.hpp"

#include "base/Memory.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// Streams (and what a regular file gains while it is read) are read in pieces of this size.
constexpr std::size_t ReadChunkSize = std::size_t{1} << 16;

// An open file descriptor, closed on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : Descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (Descriptor_ >= 0) {
            ::close(Descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return Descriptor_; }
    // Closes now and says whether the system took every byte.
    bool Close() {
        const int descriptor = Descriptor_;
        Descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int Descriptor_;
};

bool WriteAll(int descriptor, const Bytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(done);
    }
    return true;
}

// Reads what the file has, up to `size` bytes: fewer only at its end (0 there), -1 on failure.
ssize_t ReadUpTo(int descriptor, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, data + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Devices, pipes and folders are opened as they are, and only a write that completes counts.
void WriteInPlace(const std::string& path, const Bytes& bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        throw FileError("Couldn't open file for writing: " + path, errno);
    }
    if (!WriteAll(file.Get(), bytes) || !file.Close()) {
        throw FileError("Couldn't write file: " + path, errno);
    }
}

// The permission bits a new file gets: read and write for all, less the process's file-creation
// mask, which is read once (reading it means setting it and setting it back).
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// A new file beside `target`, readable and writable as the process's file-creation mask allows,
// or nothing when the folder takes no new file.
std::optional<std::pair<std::string, int>> CreateSiblingFile(const fs::path& target) {
    static const pid_t process = ::getpid();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name =
            target.parent_path() / ("." + target.filename().string() + ".kestrow-" +
                                    std::to_string(process) + "-" + std::to_string(attempt));
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return std::make_pair(name.string(), descriptor);
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Puts the complete file `temporary` in the place of `target`. Renaming over an existing file
// makes ext4 allocate and start writing out the new file's blocks first, which takes longer than
// converting a whole screen; swapping the two names and then removing the old file leaves the
// name holding one complete file at every moment just the same, without that wait. Where the
// file system cannot swap names, a plain rename replaces the file.
bool MoveIntoPlace(const std::string& temporary, const fs::path& target, bool targetExists) {
    if (targetExists &&
        ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str()); // the old file now has the temporary name
        return true;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        throw FileError("Couldn't open file: " + path, errno);
    }
    // A regular file says how large it is, so its bytes are read in place in one piece; anything
    // else (a pipe, a device, a folder, which refuses to be read) is read until it ends.
    struct stat status {};
    Bytes bytes;
    if (::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        ReserveLarge(bytes, size);
        bytes.resize(size);
        const ssize_t got = ReadUpTo(file.Get(), bytes.data(), size);
        if (got < 0) {
            throw FileError("Couldn't read file: " + path, errno);
        }
        bytes.resize(static_cast<std::size_t>(got));
    }
    std::array<std::uint8_t, ReadChunkSize> chunk;
    for (;;) {
        const ssize_t got = ReadUpTo(file.Get(), chunk.data(), chunk.size());
        if (got < 0) {
            throw FileError("Couldn't read file: " + path, errno);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

void WriteBinaryFile(const std::string& path, const Bytes& bytes) {
    if (path.empty()) {
        throw FileError("Couldn't open file for writing: ", ENOENT);
    }
    fs::path target = fs::path(path);
    struct stat existing {};
    bool exists = ::lstat(target.c_str(), &existing) == 0;
    // A link is followed, so the file it names is replaced and the link stays.
    if (exists && S_ISLNK(existing.st_mode)) {
        std::error_code error;
        const fs::path linked = fs::canonical(target, error);
        if (!error) {
            target = linked;
        }
        exists = ::stat(target.c_str(), &existing) == 0;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteInPlace(path, bytes);
        return;
    }
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        throw FileError("Couldn't open file for writing: " + path, errno);
    }
    std::optional<std::pair<std::string, int>> sibling = CreateSiblingFile(target);
    if (!sibling) {
        // A folder that takes no new file may still hold a file that can be rewritten.
        WriteInPlace(path, bytes);
        return;
    }
    const std::string& temporary = sibling->first;
    FileDescriptor file(sibling->second);
    const mode_t keptMode = existing.st_mode & 07777;
    const bool written =
        (!exists || keptMode == NewFileMode() || ::fchmod(file.Get(), keptMode) == 0) &&
        WriteAll(file.Get(), bytes) && file.Close() && MoveIntoPlace(temporary, target, exists);
    if (!written) {
        const int failure = errno;
        ::unlink(temporary.c_str());
        throw FileError("Couldn't write file: " + path, failure);
    }
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
           S_ISREG(one.st_mode) && S_ISREG(other.st_mode) && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

} // namespace kestrow
