#include "base/Files.hpp"

#include "base/Memory.hpp"
#include "base/Platform.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// Reads are done in pieces of this size, so a size reported for something that is not a regular
// file (a directory, say) is never allocated before bytes actually arrive.
constexpr std::size_t ReadChunkSize = std::size_t{1} << 20;

// Reads exactly `size` bytes; false when the file ends or fails before.
bool ReadAll(SystemFile& file, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t got = file.ReadSome(data + done, size - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Devices, pipes and folders are opened as they are, and only a write that completes counts.
void WriteInPlace(const std::string& path, const Bytes& bytes) {
    SystemFile file = SystemFile::OpenToWrite(PathFromUtf8(path));
    if (!file.IsOpen()) {
        throw std::runtime_error("Couldn't open file for writing: " + path);
    }
    if (!file.WriteAll(bytes) || !file.Close()) {
        throw std::runtime_error("Couldn't write file: " + path);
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

Bytes ReadWholeFile(const std::string& path) {
    SystemFile file = SystemFile::OpenToRead(PathFromUtf8(path));
    if (!file.IsOpen()) {
        throw std::runtime_error("Couldn't open file: " + path);
    }
    // The size is where the end lies; what cannot seek (a pipe) cannot be read.
    const std::optional<std::uint64_t> size = file.SizeBySeeking();
    if (!size) {
        throw std::runtime_error("Couldn't read file: " + path);
    }

    Bytes bytes;
    const std::uint64_t total = *size;
    while (bytes.size() < total) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(ReadChunkSize, total - bytes.size()));
        const std::size_t done = bytes.size();
        bytes.resize(done + chunk);
        if (!ReadAll(file, bytes.data() + done, chunk)) {
            throw std::runtime_error("Couldn't read file: " + path);
        }
        if (done == 0) {
            // Bytes did arrive, so the size is a real one: read the rest in place instead of
            // growing (and copying) the buffer piece by piece.
            ReserveLarge(bytes, static_cast<std::size_t>(total));
        }
    }
    // Something that reports a size of 0 but refuses to be read (a directory) only shows its
    // failure on an attempt to read past the reported end.
    std::uint8_t past = 0;
    if (file.ReadSome(&past, 1) < 0) {
        throw std::runtime_error("Couldn't read file: " + path);
    }
    return bytes;
}

void WriteBinaryFile(const std::string& path, const Bytes& bytes) {
    const FileFacts existing = InspectFile(PathFromUtf8(path));
    if (existing.Exists && !existing.Regular) {
        WriteInPlace(path, bytes);
        return;
    }
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (existing.Exists && !existing.Writable) {
        throw std::runtime_error("Couldn't open file for writing: " + path);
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
    {
        // Closed on every path before the file is moved or removed: Windows does neither to an
        // open file.
        SystemFile file = std::move(sibling->second);
        written = (!existing.Exists || KeepPermissions(file, existing)) && file.WriteAll(bytes) &&
                  file.Close();
    }
    const MoveResult moved =
        written ? MoveIntoPlace(temporary, target, existing.Exists) : MoveResult::Failed;
    if (moved != MoveResult::Moved) {
        RemoveFile(temporary);
        throw std::runtime_error("Couldn't write file: " + path +
                                 (moved == MoveResult::TargetInUse
                                      ? " (another program has it open, and Windows does not "
                                        "let an open file be replaced)"
                                      : ""));
    }
}

} // namespace kestrow
