#pragma once

#include "formats/FormatCatalogue.hpp"
#include "palette/Palette.hpp"

#include <string>

namespace kestrow {

// How the companion programs read the format of a file named on their command line, one rule for
// all of them.

// The format of the file at `path`: the one `word` names when it is given (the value of the
// format option `optionName`), else the one the path's extension names
// (GuessCompressionFormatFromPath). Throws UsageError for an unknown word, an extension that
// names no format, or a format that can't hold the contents.
CompressionFormat ResolveCompressionFormat(const std::string& path, const std::string& word,
                                           const std::string& optionName, FormatContents contents);

// Refuses a format option (its word given) without the file option it describes (its path
// empty): "--tilemap-format is given without --tilemap."
void RequireFileFor(const std::string& formatWord, const std::string& formatOption,
                    const std::string& path, const std::string& fileOption);

// The palette file format `word` names: sms (also when the word is empty) or gg. Throws
// UsageError for any other word, cl123 included, which has no file form.
PaletteFormat ResolvePaletteFileFormat(const std::string& word);

} // namespace kestrow
