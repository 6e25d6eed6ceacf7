#include "base/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// Reads are done in pieces of this size, so a size reported for something that is not a regular
// file (a directory, say) is never allocated before bytes actually arrive.
constexpr std::size_t ReadChunkSize = std::size_t{1} << 20;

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

// Devices, pipes and folders are opened as they are, and only a write that completes counts.
void WriteInPlace(const std::string& path, const Bytes& bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        throw std::runtime_error("Couldn't open file for writing: " + path);
    }
    if (!WriteAll(file.Get(), bytes) || !file.Close()) {
        throw std::runtime_error("Couldn't write file: " + path);
    }
}

// A new file beside `target`, readable and writable as the process's file-creation mask allows,
// or nothing when the folder takes no new file.
std::optional<std::pair<std::string, int>> CreateSiblingFile(const fs::path& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name =
            target.parent_path() / ("." + target.filename().string() + ".kestrow-" +
                                    std::to_string(::getpid()) + "-" + std::to_string(attempt));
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

} // namespace

Bytes ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) {
        throw std::runtime_error("Couldn't open file: " + path);
    }
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) {
        throw std::runtime_error("Couldn't read file: " + path);
    }

    Bytes bytes;
    const auto total = static_cast<std::uint64_t>(size);
    while (bytes.size() < total) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(ReadChunkSize, total - bytes.size()));
        const std::size_t done = bytes.size();
        bytes.resize(done + chunk);
        file.read(reinterpret_cast<char*>(bytes.data() + done),
                  static_cast<std::streamsize>(chunk));
        if (static_cast<std::size_t>(file.gcount()) != chunk) {
            throw std::runtime_error("Couldn't read file: " + path);
        }
        if (done == 0) {
            // Bytes did arrive, so the size is a real one: read the rest in place instead of
            // growing (and copying) the buffer piece by piece.
            bytes.reserve(static_cast<std::size_t>(total));
        }
    }
    // Something that reports a size of 0 but refuses to be read (a directory on some file
    // systems) only shows its failure on an attempt to read past the reported end.
    file.peek();
    if (file.bad()) {
        throw std::runtime_error("Couldn't read file: " + path);
    }
    return bytes;
}

void WriteBinaryFile(const std::string& path, const Bytes& bytes) {
    // A link is followed, so the file it names is replaced and the link stays.
    std::error_code error;
    fs::path target = fs::path(path);
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::canonical(target, error);
        if (error) {
            target = fs::path(path);
        }
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteInPlace(path, bytes);
        return;
    }
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        throw std::runtime_error("Couldn't open file for writing: " + path);
    }
    std::optional<std::pair<std::string, int>> sibling = CreateSiblingFile(target);
    if (!sibling) {
        // A folder that takes no new file may still hold a file that can be rewritten.
        WriteInPlace(path, bytes);
        return;
    }
    const std::string& temporary = sibling->first;
    FileDescriptor file(sibling->second);
    const bool written = (!exists || ::fchmod(file.Get(), existing.st_mode & 07777) == 0) &&
                         WriteAll(file.Get(), bytes) && file.Close() &&
                         ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("Couldn't write file: " + path);
    }
}

} // namespace kestrow
