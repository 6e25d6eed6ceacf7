#pragma once

#include "base/Bytes.hpp"

#include <string>

namespace kestrow {

// The whole contents of the file at `path`. Throws std::runtime_error with "Couldn't open file: "
// or "Couldn't read file: " followed by the path; a folder cannot be read.
Bytes ReadWholeFile(const std::string& path);

// Writes the bytes as the whole new contents of the file at `path`, in one piece. The bytes go to
// a new file in the same folder, which replaces the old one only once every byte has been written
// and the file closed: a failed or interrupted save never leaves a partial file behind, and an
// existing file keeps its contents and its permission bits until the new one is complete. A path
// that names a device, a pipe or anything else that is not a regular file is written in place.
// Throws std::runtime_error with "Couldn't open file for writing: <path>" or
// "Couldn't write file: <path>", followed on Windows, where another program holding the file open
// keeps it from being replaced, by a note that says so.
void WriteBinaryFile(const std::string& path, const Bytes& bytes);

} // namespace kestrow
