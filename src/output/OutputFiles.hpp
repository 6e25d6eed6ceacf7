#pragma once

#include "base/Bytes.hpp"

#include <string>
#include <vector>

namespace kestrow {

// What a program that writes several files does before it writes any: every file is made in
// memory and every path checked, so that a refused run touches no file.

// A file to write, made in full, with the line that reports it once written.
struct OutputFile {
    std::string Path;
    Bytes Contents;
    std::string Report;
};

// A file a run names on its command line: read (an input) or written (an output), with the role
// it plays, for messages ("the tile file", "an image").
struct NamedFile {
    std::string Path;
    std::string Role;
    bool Written = false;
};

// Refuses a run that would write one file twice or over a file it reads (paths compared after
// lexical normalisation), and an output whose folder does not exist. Throws std::runtime_error
// naming the file and both roles, or the missing folder.
void CheckOutputPaths(const std::vector<NamedFile>& files);

// The placeholder that a path pattern holds for each input's name.
inline constexpr char NamePlaceholder[] = "{name}";

// The pattern with every "{name}" in it replaced by `name`.
std::string ExpandNamePattern(const std::string& pattern, const std::string& name);

// A file's name without its folder and extension: what "{name}" stands for.
std::string NameOfInput(const std::string& path);

} // namespace kestrow
