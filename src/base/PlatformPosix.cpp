// The POSIX side of base/Platform.hpp, with Linux's name swap where the system has it.
#include "base/Platform.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

int Descriptor(const SystemFile& file) {
    return static_cast<int>(file.Handle());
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

} // namespace

int RunProgramMain(int argc, char** argv, int (*run)(int argc, char** argv)) {
    return run(argc, argv);
}

fs::path PathFromUtf8(std::string_view utf8) {
    return fs::path(utf8);
}

std::string Utf8FromPath(const fs::path& path) {
    return path.generic_string();
}

SystemFile SystemFile::OpenToRead(const fs::path& path) {
    return SystemFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

SystemFile SystemFile::OpenToWrite(const fs::path& path) {
    return SystemFile(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

SystemFile SystemFile::CreateNew(const fs::path& path, bool& nameTaken) {
    SystemFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    nameTaken = !file.IsOpen() && errno == EEXIST;
    return file;
}

SystemFile::~SystemFile() {
    if (IsOpen()) {
        ::close(Descriptor(*this));
    }
}

SystemFile::SystemFile(SystemFile&& other) noexcept : Handle_(other.Handle_) {
    other.Handle_ = -1;
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) {
            ::close(Descriptor(*this));
        }
        Handle_ = other.Handle_;
        other.Handle_ = -1;
    }
    return *this;
}

std::int64_t SystemFile::ReadSome(std::uint8_t* data, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(Descriptor(*this), data, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool SystemFile::WriteAll(const Bytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done =
            ::write(Descriptor(*this), bytes.data() + written, bytes.size() - written);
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

std::optional<std::uint64_t> SystemFile::RegularFileSize() {
    struct stat status {};
    if (::fstat(Descriptor(*this), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

bool SystemFile::Close() {
    const int descriptor = Descriptor(*this);
    Handle_ = -1;
    return ::close(descriptor) == 0;
}

FileFacts InspectFile(const fs::path& path) {
    FileFacts facts;
    facts.Resolved = path;
    struct stat status {};
    facts.Exists = ::lstat(path.c_str(), &status) == 0;
    // A link is followed, so the file it names is replaced and the link stays.
    if (facts.Exists && S_ISLNK(status.st_mode)) {
        std::error_code error;
        const fs::path linked = fs::canonical(path, error);
        if (!error) {
            facts.Resolved = linked;
        }
        facts.Exists = ::stat(facts.Resolved.c_str(), &status) == 0;
    }
    facts.Regular = facts.Exists && S_ISREG(status.st_mode);
    facts.Writable = facts.Exists && ::access(facts.Resolved.c_str(), W_OK) == 0;
    facts.Permissions = status.st_mode & 07777;
    return facts;
}

bool KeepPermissions(SystemFile& file, const FileFacts& replaced) {
    const auto mode = static_cast<mode_t>(replaced.Permissions);
    return mode == NewFileMode() || ::fchmod(Descriptor(file), mode) == 0;
}

// Renaming over an existing file makes ext4 allocate and start writing out the new file's
// blocks first, which takes longer than converting a whole screen; swapping the two names and
// then removing the old file leaves the name holding one complete file at every moment just the
// same, without that wait. Where the file system cannot swap names, a plain rename replaces the
// file.
MoveResult MoveIntoPlace(const fs::path& complete, const fs::path& target, bool targetExists) {
#ifdef RENAME_EXCHANGE
    if (targetExists &&
        ::renameat2(AT_FDCWD, complete.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(complete.c_str()); // the old file now has the temporary name
        return MoveResult::Moved;
    }
#else
    (void)targetExists;
#endif
    return ::rename(complete.c_str(), target.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}

void RemoveFile(const fs::path& path) {
    ::unlink(path.c_str());
}

int LastSystemError() {
    return errno;
}

unsigned long ProcessNumber() {
    return static_cast<unsigned long>(::getpid());
}

} // namespace kestrow
