// Placeholder until this stage is built: every entry point refuses to run.
#include "palette/Palette.hpp"
#include <stdexcept>

namespace kestrow {

std::uint8_t ToSmsColorByte(const Color&) { throw std::logic_error("not built yet"); }
std::uint16_t ToGgColorWord(const Color&) { throw std::logic_error("not built yet"); }
std::vector<Color> PadPaletteTo16(const std::vector<Color>&) { throw std::logic_error("not built yet"); }
std::string FormatPaletteAsSmsHex(const std::vector<Color>&) { throw std::logic_error("not built yet"); }
std::string FormatPaletteAsGgHex(const std::vector<Color>&) { throw std::logic_error("not built yet"); }
std::string FormatPaletteAsCl123Constants(const std::vector<Color>&) { throw std::logic_error("not built yet"); }
void SavePaletteBin(const std::string&, const std::vector<Color>&, PaletteFormat) { throw std::logic_error("not built yet"); }
} // namespace kestrow
