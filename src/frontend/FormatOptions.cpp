#include "frontend/FormatOptions.hpp"

#include "base/Text.hpp"
#include "frontend/ExtractionOptions.hpp"

#include <optional>

namespace kestrow {
namespace {} // namespace

CompressionFormat ResolveCompressionFormat(const std::string& path, const std::string& word,
                                           const std::string& optionName, FileContents contents) {
    const bool tiles = contents == FileContents::Tiles;
    const std::string kind = tiles ? "tile" : "tilemap";
    std::optional<CompressionFormat> format;
    if (!word.empty()) {
        format = ParseCompressionFormat(word);
        if (!format) {
            throw OptionError("Unknown " + kind + " format " + Quoted(word) + " for " + optionName +
                              ".");
        }
    } else {
        format = GuessCompressionFormatFromPath(path);
        if (!format) {
            throw OptionError("Can't tell the format of " + Quoted(path) +
                              " from its extension; give " + optionName + ".");
        }
    }
    if (!(tiles ? SupportsTiles(*format) : SupportsTilemap(*format))) {
        throw OptionError(std::string(CompressionFormatName(*format)) + " doesn't hold " + kind +
                          " data (" + Quoted(path) + ").");
    }
    return *format;
}

PaletteFormat ResolvePaletteFileFormat(const std::string& word) {
    if (word.empty()) {
        return PaletteFormat::Sms;
    }
    const std::optional<PaletteFormat> format = ParsePaletteFormat(word);
    if (!format || *format == PaletteFormat::Cl123) {
        throw OptionError("Unknown palette file format " + Quoted(word) + " (use sms or gg).");
    }
    return *format;
}

} // namespace kestrow
