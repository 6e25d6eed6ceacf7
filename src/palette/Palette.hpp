#pragma once

#include "base/Bytes.hpp"
#include "base/Console.hpp"
#include "image/IndexedImage.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// The forms a palette is written in: a console's colour values, as a file or as text (sms, gg),
// or the symbolic cl123 constants, as text only. The values are part of the interface.
enum class PaletteFormat : std::int32_t {
    Sms = 0,
    Gg = 1,
    Cl123 = 2,
};

// The palette format a word selects, matched whole after ASCII lower-casing: a console's word
// for its colour values, or cl123; nothing for any other word.
std::optional<PaletteFormat> ParsePaletteFormat(const std::string& word);
// The format of a console's colour values.
PaletteFormat PaletteFormatOf(Console console);
// The word that selects the format: sms, gg or cl123.
const char* PaletteFormatWord(PaletteFormat format);

// Master System colour byte: --BBGGRR, each channel rounded to the nearest of four levels.
std::uint8_t ToSmsColorByte(const Color& color);
// Game Gear colour word: ----BBBBGGGGRRRR, each channel truncated to its high nibble.
std::uint16_t ToGgColorWord(const Color& color);

// The colour the console shows for a colour byte or word: a Master System channel level l (0-3)
// is l * 85, a Game Gear channel n (0-15) is n * 17. Bits outside the channels are ignored.
Color FromSmsColorByte(std::uint8_t value);
Color FromGgColorWord(std::uint16_t value);

// A copy of the palette, padded with black to 16 entries when shorter; never cut.
std::vector<Color> PadPaletteTo16(const std::vector<Color>& palette);

// One line of comma-separated items, without a final newline.
std::string FormatPaletteAsSmsHex(const std::vector<Color>& palette);
std::string FormatPaletteAsGgHex(const std::vector<Color>& palette);
std::string FormatPaletteAsCl123Constants(const std::vector<Color>& palette);

// The palette file: the console colour values, one byte (Sms) or two (Gg, low byte first) per
// entry. Throws std::runtime_error for Cl123, which has no binary form.
Bytes EncodePaletteBin(const std::vector<Color>& palette, PaletteFormat format);
// The colours a palette file sets, as the console shows them. Throws std::runtime_error for a
// Game Gear file of an odd size or for Cl123.
std::vector<Color> DecodePaletteBin(const Bytes& file, PaletteFormat format);
// Why a palette file read in `format` looks like one of the other console's, for a warning that
// names it as `path`; nothing when it fits. Read as Sms: a byte with bit 6 or 7 set, which no
// Master System colour has and the low byte of a Game Gear colour word often has. Read as Gg: a
// word with bits 12-15 set, which no Game Gear colour has, or words that are all Master System
// colour bytes with a high byte of 0 (low bytes with bits 6-7 clear, not all black).
std::optional<std::string> DescribeForeignPaletteFile(const Bytes& file, const std::string& path,
                                                      PaletteFormat format);

} // namespace kestrow
