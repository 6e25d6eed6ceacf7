#pragma once

#include "cli/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// Master System colour byte: --BBGGRR, each channel rounded to the nearest of four levels.
std::uint8_t ToSmsColorByte(const Color& color);
// Game Gear colour word: ----BBBBGGGGRRRR, each channel truncated to its high nibble.
std::uint16_t ToGgColorWord(const Color& color);

// A copy of the palette, padded with black to 16 entries when shorter; never cut.
std::vector<Color> PadPaletteTo16(const std::vector<Color>& palette);

// One line of comma-separated items, without a final newline.
std::string FormatPaletteAsSmsHex(const std::vector<Color>& palette);
std::string FormatPaletteAsGgHex(const std::vector<Color>& palette);
std::string FormatPaletteAsCl123Constants(const std::vector<Color>& palette);

// Writes the console colour values, one byte (Sms) or two (Gg) per entry. Throws
// std::runtime_error on failure; Cl123 has no binary form and is refused.
void SavePaletteBin(const std::string& path, const std::vector<Color>& palette,
                    PaletteFormat format);

} // namespace kestrow
