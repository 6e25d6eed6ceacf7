#pragma once

#include "base/Bytes.hpp"

#include <stdexcept>
#include <string>

namespace kestrow {

// A file that could not be opened, read or written. The message names the path in kestrow's own
// words ("Couldn't open file: a.bmp"); the system's reason ("Permission denied") is kept apart,
// for the programs that show it.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, int systemError);
    // The system's text for the failure, or empty when the system gave none.
    const std::string& SystemReason() const { return SystemReason_; }

private:
    std::string SystemReason_;
};

// The system's reason of the FileError that `error` is, or that it carries nested within it
// (std::throw_with_nested, where a message was wrapped in another); empty when there is none.
std::string FindSystemReason(const std::exception& error);

// The whole contents of the file at `path`: a regular file, or anything else that can be read to
// its end (a pipe, /dev/stdin, a device). Throws FileError with "Couldn't open file: " or
// "Couldn't read file: " followed by the path; a folder cannot be read.
Bytes ReadWholeFile(const std::string& path);

// Writes the bytes as the whole new contents of the file at `path`, in one piece. The bytes go to
// a new file in the same folder, which replaces the old one only once every byte has been written
// and the file closed: a failed or interrupted save never leaves a partial file behind, and an
// existing file keeps its contents and its permission bits until the new one is complete. A path
// that names a device, a pipe or anything else that is not a regular file is written in place.
// Throws FileError with "Couldn't open file for writing: <path>" (also for an empty path) or
// "Couldn't write file: <path>", followed on Windows, where another program holding the file open
// keeps it from being replaced, by a note that says so.
void WriteBinaryFile(const std::string& path, const Bytes& bytes);

// Whether the two paths name one existing regular file (the same device and inode), whatever the
// spelling, links included: what writing one would destroy of the other. A path that names
// nothing yet, a device or a pipe is never the same file as another path.
bool IsSameFile(const std::string& first, const std::string& second);

} // namespace kestrow
