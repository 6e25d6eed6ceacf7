#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// Creates or truncates the file and writes the bytes in one piece. Throws std::runtime_error
// with "Couldn't open file for writing: <path>" or "Couldn't write file: <path>"; a write is only
// taken as done once the bytes have been flushed to the system and the file closed, so a full
// disk is reported even for a small file.
void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace kestrow
