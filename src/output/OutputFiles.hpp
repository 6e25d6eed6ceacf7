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

// Refuses a run that would write one file twice or over a file it reads: two paths that are the
// same after lexical normalisation ("'a.bin' is named twice: as the tile file and as the palette
// file."), or that name one existing file under two names, through a link or another spelling
// ("'l.bin' is the same file as 'a.bmp': the tile file would overwrite an image."). Throws
// std::runtime_error.
void CheckNoFileTwice(const std::vector<NamedFile>& files);

// Writes the files in order (WriteBinaryFile); when one fails, those written before it are
// removed again, so that a failed run leaves none behind, and the error goes on.
void WriteOutputFiles(const std::vector<OutputFile>& files);

// CheckNoFileTwice, then refuses an output whose folder does not exist, naming it.
void CheckOutputPaths(const std::vector<NamedFile>& files);

// Refuses writing `output` over the file `input` names, under either name, with `input.Role`
// as the subject: "'title.png' is the source image.", or when spelt otherwise "'copy.png' is
// the same file as the source image 'title.png'." Throws std::runtime_error.
void CheckNotOverwriting(const std::string& output, const NamedFile& input);

// The kinds of picture file the programs write.
enum class PictureFileFormat { Bmp, Png };

// Refuses an output whose extension is that of another kind of picture than the one written
// into it: "-o 'title.png' ends in .png, but the picture kestrow-prepare writes is a BMP: name
// it 'title.bmp'." (`option` and `written` name the output). A name without a picture's
// extension (out.tmp, a device) is taken as it is. Throws std::runtime_error.
void CheckPictureExtension(const std::string& path, PictureFileFormat format,
                           const std::string& option, const std::string& written);

// The placeholder that a path pattern holds for each input's name.
inline constexpr char NamePlaceholder[] = "{name}";

// The pattern with every "{name}" in it replaced by `name`.
std::string ExpandNamePattern(const std::string& pattern, const std::string& name);

// A file's name without its folder and extension: what "{name}" stands for.
std::string NameOfInput(const std::string& path);

// How a path pattern of one option is named in messages: the option ("-o"), what each input
// gets ("BMP"), an example of a pattern ("out/{name}.bmp") and what the program calls its inputs.
struct PatternOption {
    std::string Option;
    std::string Output;
    std::string Example;
    std::string Input = "picture";
};

// One path per input from `pattern`, each "{name}" replaced by the input's NameOfInput. Throws
// std::runtime_error for several inputs and a pattern without "{name}" ("-o 'a.bmp' names one
// file for 2 pictures; put {name} where each picture's name goes, e.g. out/{name}.bmp."), and for
// two inputs of one name.
std::vector<std::string> ExpandPatternForInputs(const std::vector<std::string>& inputs,
                                                const std::string& pattern,
                                                const PatternOption& option);

} // namespace kestrow
