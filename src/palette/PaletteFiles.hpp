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
//   Photoshop .act: 256 RGB triples (768 bytes), optionally followed by a big-endian colour count
//             and transparent entry (772 bytes); the count says how many triples are colours
//   hex list  .hex: one RRGGBB (optionally "#RRGGBB") a line
//   kestrow   the colour bytes (sms) or words (gg) that -savepalette writes
// The text formats are recognised by their first line, the others by the file's extension; a
// kestrow palette file is read only when its format is given.

// "RRGGBB" or "#RRGGBB" in hexadecimal digits of either case; nothing for any other text.
std::optional<Color> ParseHexColour(const std::string& text);

// The colours of the palette file `contents`, named `path` (its extension picks the format when
// the first line doesn't). Throws std::runtime_error naming the file and, for text, the line.
std::vector<Color> ParsePaletteFile(const Bytes& contents, const std::string& path,
                                    std::optional<PaletteFormat> kestrowFormat);

// Reads the file at `path` and parses it as ParsePaletteFile does.
std::vector<Color> ReadPaletteFile(const std::string& path,
                                   std::optional<PaletteFormat> kestrowFormat);

} // namespace kestrow
