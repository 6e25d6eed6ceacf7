#pragma once

#include "base/FormatCatalogue.hpp"

#include <string>

namespace kestrow {

// How the companion programs read the format of a file named on their command line, one rule for
// all of them.

// What a tile or tilemap file holds.
enum class FileContents { Tiles, Tilemap };

// The format of the file at `path`: the one `word` names when it is given (the value of the
// format option `optionName`), else the one the path's extension names
// (GuessCompressionFormatFromPath). Throws OptionError for an unknown word, an extension that
// names no format, or a format that can't hold the contents.
CompressionFormat ResolveCompressionFormat(const std::string& path, const std::string& word,
                                           const std::string& optionName, FileContents contents);

// The palette file format `word` names: sms (also when the word is empty) or gg. Throws
// OptionError for any other word, cl123 included, which has no file form.
PaletteFormat ResolvePaletteFileFormat(const std::string& word);

} // namespace kestrow
