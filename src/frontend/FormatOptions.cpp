/*
 * Turns the format words and paths on a companion's command line into formats, each refusal a
 * UsageError whose message names the option or the file. ResolveCompressionFormat prefers an
 * explicit word over the path's extension, then checks that the format can hold the contents.
 * SplitFormatSuffix gives it the word and path from a FILE:FORMAT value.
 */
#include "frontend/FormatOptions.hpp"

#include "base/Text.hpp"
#include "frontend/ExtractionOptions.hpp"

#include <optional>

namespace kestrow {
CompressionFormat ResolveCompressionFormat(const std::string& path, const std::string& word,
                                           const std::string& optionName, FormatContents contents) {
    const bool tiles = contents == FormatContents::Tiles;
    const std::string kind = tiles ? "tile" : "tilemap";
    std::optional<CompressionFormat> format;
    // An empty word counts as not given, so the extension decides; a word that is given but
    // unknown is refused and never falls back to the extension.
    if (!word.empty()) {
        format = ParseCompressionFormat(word);
        if (!format) {
            throw UsageError("Unknown " + kind + " format " + Quoted(word) + " for " + optionName +
                             ".");
        }
    } else {
        format = GuessCompressionFormatFromPath(path);
        if (!format) {
            throw UsageError("Can't tell the format of " + Quoted(path) +
                             " from its extension; give " + optionName + ".");
        }
    }
    // Checked after either route, so a format chosen by word or by extension is refused alike when
    // it can't hold the contents.
    if (!SupportsContents(*format, contents)) {
        throw UsageError(std::string(CompressionFormatName(*format)) + " doesn't hold " + kind +
                         " data (" + Quoted(path) + ").");
    }
    return *format;
}

FileAndFormat SplitFormatSuffix(const std::string& value) {
    const std::size_t colon = value.rfind(':');
    // Only the text after the last colon is tried, and only a known word splits: "C:\tiles.bin"
    // leaves "\tiles.bin", no word, so the whole value is the path.
    if (colon == std::string::npos || !ParseCompressionFormat(value.substr(colon + 1))) {
        return {value, ""};
    }
    return {value.substr(0, colon), value.substr(colon + 1)};
}

void RequireFileFor(const std::string& formatWord, const std::string& formatOption,
                    const std::string& path, const std::string& fileOption) {
    if (!formatWord.empty() && path.empty()) {
        throw UsageError(formatOption + " is given without " + fileOption + ".");
    }
}

PaletteFormat ResolvePaletteFileFormat(const std::string& word) {
    if (word.empty()) {
        return PaletteFormat::Sms;
    }
    const std::optional<PaletteFormat> format = ParsePaletteFormat(word);
    // Cl123 parses as a palette format but has no file form, so it gets the same refusal as an
    // unknown word.
    if (!format || *format == PaletteFormat::Cl123) {
        throw UsageError("Unknown palette file format " + Quoted(word) + " (use " +
                         ListConsoleWords("or") + ").");
    }
    return *format;
}

} // namespace kestrow
