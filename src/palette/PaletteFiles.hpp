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
// extension; a kestrow palette file is read only when its format is given. Each format but RIFF
// is also written, chosen by the extension (PaletteFileExtensions): a file written and read back
// gives the same colours in the same order.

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

// A palette to write for a paint program or for the console.
struct PaletteToSave {
    std::vector<Color> Colours;
    Console Target = Console::MasterSystem; // the colour values of a kestrow palette file
    // The entry that is transparent, which a Photoshop table records; none by default.
    std::optional<std::size_t> TransparentEntry;
};

// Whether kestrow writes a palette file named `path`: its extension is one of
// PaletteFileExtensions, in any letter case.
bool IsPaletteFileName(const std::string& path);

// The extensions of the palette files kestrow writes, for messages: ".pal, .gpl, .hex, .act or
// .bin".
std::string PaletteFileExtensions();

// The palette file named `path`, in the format its extension names: .pal JASC (CR LF line ends,
// as the paint programs that read it write it), .gpl GIMP (named after the file), .hex, .act
// (772 bytes, the count and the transparent entry, 0xFFFF for none), .bin a kestrow palette file
// of the console's colour values. Throws std::runtime_error for another extension, or for more
// colours than the format holds (256 in a Photoshop table).
Bytes EncodePaletteFile(const PaletteToSave& palette, const std::string& path);

} // namespace kestrow
