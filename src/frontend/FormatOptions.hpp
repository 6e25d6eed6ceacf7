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

// A file option's value, FILE or FILE:FORMAT.
struct FileAndFormat {
    std::string Path;
    std::string FormatWord; // empty when the value names no format
};

// The path and, when the text after the value's last colon is a format word, that word: so
// "font.dat:raw" is font.dat in the uncompressed format, while "C:\tiles.bin" and "a:b.bin" are
// whole paths.
FileAndFormat SplitFormatSuffix(const std::string& value);

// Refuses a format option (its word given) without the file option it describes (its path
// empty): "--tilemap-format is given without --tilemap."
void RequireFileFor(const std::string& formatWord, const std::string& formatOption,
                    const std::string& path, const std::string& fileOption);

// The palette file format `word` names: sms (also when the word is empty) or gg. Throws
// UsageError for any other word, cl123 included, which has no file form.
PaletteFormat ResolvePaletteFileFormat(const std::string& word);

} // namespace kestrow
