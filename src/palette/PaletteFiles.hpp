#pragma once

#include "base/Bytes.hpp"
#include "image/IndexedImage.hpp"
#include "palette/Palette.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Palette files as paint programs and kestrow write them, read into their colours in file order:
//   JASC      text: "JASC-PAL", "0100", the colour count, then one "R G B" line per colour
//   GIMP      text: "GIMP Palette", optional "Name:"/"Columns:" lines and "#" comments, then
//             one "R G B [name]" line per colour
//   RIFF      Windows palette: "RIFF", the size, "PAL ", then chunks (an ID of four letters, a
//             little-endian size, the data, a pad byte after odd sizes); the "data" chunk holds
//             a version word, a little-endian colour count and 4 bytes a colour (R, G, B, flags)
//   Photoshop .act: 256 RGB triples (768 bytes), optionally followed by a big-endian colour count
//             and transparent entry (772 bytes); the count says how many triples are colours.
//             Without a count, the trailing entries that repeat the last one are padding: black
//             padding is dropped whole, a repeated colour keeps its first entry
//   hex list  .hex: one RRGGBB (optionally "#RRGGBB") a line
//   kestrow   the colour bytes (sms) or words (gg) that -savepalette writes
// The text formats and RIFF are recognised by their first bytes, the others by the file's
// extension; a kestrow palette file is read only when its format is given.

// "RRGGBB" or "#RRGGBB" in hexadecimal digits of either case; nothing for any other text.
std::optional<Color> ParseHexColour(const std::string& text);

// A palette file's colours, with what the reading had to guess: how many entries of a table
// without a count were taken, or that a kestrow palette file looks like the other console's.
struct PaletteFile {
    std::vector<Color> Colours;
    std::vector<std::string> Warnings;
};

// The colours of the palette file `contents`, named `path` (its extension picks the format when
// the first bytes don't). Throws std::runtime_error naming the file and, for text, the line.
PaletteFile ParsePaletteFile(const Bytes& contents, const std::string& path,
                             std::optional<PaletteFormat> kestrowFormat);

// Reads the file at `path` and parses it as ParsePaletteFile does.
PaletteFile ReadPaletteFile(const std::string& path, std::optional<PaletteFormat> kestrowFormat);

} // namespace kestrow
