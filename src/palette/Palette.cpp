// Console colour values both ways, palette padding, the palette file both ways and the palette
// text.
//
// Master System colour byte: --BBGGRR, each channel rounded to the nearest of the levels
// 0, 85, 170, 255. Game Gear colour word: ----BBBBGGGGRRRR, each channel's high nibble; it is
// stored and printed low byte first.
#include "palette/Palette.hpp"

#include "base/Text.hpp"

#include <cstdio>
#include <stdexcept>

namespace kestrow {
namespace {

// Nearest of the four Master System levels for an 8-bit channel value.
std::uint8_t ToSmsLevel(std::uint8_t channel) {
    // Scales 0-255 to 0-3 as 3 * channel / 255 rounded to nearest, 127 being half of 255: 42 gives
    // 0, 43 gives 1, 128 gives 2, 255 gives 3.
    return static_cast<std::uint8_t>((3 * channel + 127) / 255);
}

void AppendHexByte(std::string& text, std::uint8_t value) {
    text += '$';
    text += HexByte(value);
}

// Joins one item per colour with ",", nothing before the first or after the last.
template <typename AppendItem>
std::string JoinPaletteItems(const std::vector<Color>& palette, AppendItem appendItem) {
    // An empty palette gives an empty string.
    std::string text;
    for (std::size_t k = 0; k < palette.size(); ++k) {
        if (k > 0) {
            text += ',';
        }
        appendItem(text, palette[k]);
    }
    return text;
}

// The word of the one palette format that is no console's colour values.
constexpr char Cl123Word[] = "cl123";

} // namespace

// Console words are tried first; cl123 is matched without regard to ASCII case, and any other word
// gives none.
std::optional<PaletteFormat> ParsePaletteFormat(const std::string& word) {
    if (const std::optional<Console> console = ParseConsole(word)) {
        return PaletteFormatOf(*console);
    }
    if (ToLowerAscii(word) == Cl123Word) {
        return PaletteFormat::Cl123;
    }
    return std::nullopt;
}

PaletteFormat PaletteFormatOf(Console console) {
    // Every console other than the Master System takes the Game Gear format.
    return console == Console::MasterSystem ? PaletteFormat::Sms : PaletteFormat::Gg;
}

const char* PaletteFormatWord(PaletteFormat format) {
    switch (format) {
    case PaletteFormat::Sms:
        return ConsoleWord(Console::MasterSystem);
    case PaletteFormat::Gg:
        return ConsoleWord(Console::GameGear);
    // Cl123 and any value outside the enum both give the cl123 word.
    default:
        return Cl123Word;
    }
}

std::uint8_t ToSmsColorByte(const Color& color) {
    // Red goes to bits 0-1, green to 2-3 and blue to 4-5, so bits 6-7 stay clear: (255, 128, 0)
    // gives 3 | 2 << 2 = $0B.
    return static_cast<std::uint8_t>(ToSmsLevel(color.R) | ToSmsLevel(color.G) << 2 |
                                     ToSmsLevel(color.B) << 4);
}

std::uint16_t ToGgColorWord(const Color& color) {
    // Keeps each channel's high nibble, truncating rather than rounding: (255, 128, 0) gives $F |
    // $8 << 4 = $08F, and bits 12-15 stay clear.
    return static_cast<std::uint16_t>(color.R >> 4 | (color.G >> 4) << 4 | (color.B >> 4) << 8);
}

Color FromSmsColorByte(std::uint8_t value) {
    const auto level = [value](int shift) {
        // Multiplying by 85 maps levels 0-3 onto 0, 85, 170, 255, so $0B reads back as (255, 170,
        // 0).
        return static_cast<std::uint8_t>(((value >> shift) & 3) * 85);
    };
    return Color{level(0), level(2), level(4)};
}

Color FromGgColorWord(std::uint16_t value) {
    const auto level = [value](int shift) {
        // Multiplying by 17 maps 0-15 onto 0-255; the low nibble dropped on the way in is not
        // restored, so a channel of 128 reads back as 136.
        return static_cast<std::uint8_t>(((value >> shift) & 0xF) * 17);
    };
    return Color{level(0), level(4), level(8)};
}

std::vector<Color> PadPaletteTo16(const std::vector<Color>& palette) {
    std::vector<Color> padded = palette;
    // Shorter palettes gain Color{} entries up to 16; longer ones are returned whole, not cut.
    if (padded.size() < 16) {
        padded.resize(16, Color{});
    }
    return padded;
}

std::string FormatPaletteAsSmsHex(const std::vector<Color>& palette) {
    // One $XX item per colour: (255, 128, 0) followed by black gives "$0B,$00".
    return JoinPaletteItems(palette, [](std::string& text, const Color& color) {
        AppendHexByte(text, ToSmsColorByte(color));
    });
}

std::string FormatPaletteAsGgHex(const std::vector<Color>& palette) {
    // Each colour gives two items, low byte first, so (255, 128, 0) appears as "$8F,$00".
    return JoinPaletteItems(palette, [](std::string& text, const Color& color) {
        const std::uint16_t word = ToGgColorWord(color);
        AppendHexByte(text, static_cast<std::uint8_t>(word & 0xFF));
        text += ',';
        AppendHexByte(text, static_cast<std::uint8_t>(word >> 8));
    });
}

std::string FormatPaletteAsCl123Constants(const std::vector<Color>& palette) {
    // ToSmsLevel never exceeds 3, so each channel is one digit: (255, 128, 0) gives "cl320".
    return JoinPaletteItems(palette, [](std::string& text, const Color& color) {
        text += "cl";
        text += static_cast<char>('0' + ToSmsLevel(color.R));
        text += static_cast<char>('0' + ToSmsLevel(color.G));
        text += static_cast<char>('0' + ToSmsLevel(color.B));
    });
}

Bytes EncodePaletteBin(const std::vector<Color>& palette, PaletteFormat format) {
    Bytes bytes;
    // No padding happens here: the file has one byte per colour for Sms and two, low byte first,
    // for Gg.
    switch (format) {
    case PaletteFormat::Sms:
        bytes.reserve(palette.size());
        for (const Color& color : palette) {
            bytes.push_back(ToSmsColorByte(color));
        }
        break;
    case PaletteFormat::Gg:
        bytes.reserve(2 * palette.size());
        for (const Color& color : palette) {
            const std::uint16_t word = ToGgColorWord(color);
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        break;
    case PaletteFormat::Cl123:
        throw std::runtime_error("cl123 is a symbolic-constant text format, not a binary one -- "
                                 "there's no file to save.");
    default:
        throw std::runtime_error("Unknown palette file format " +
                                 std::to_string(static_cast<std::int32_t>(format)) + ".");
    }
    return bytes;
}

std::vector<Color> DecodePaletteBin(const Bytes& file, PaletteFormat format) {
    std::vector<Color> colours;
    switch (format) {
    case PaletteFormat::Sms:
        // Every byte is accepted, as FromSmsColorByte ignores bits 6-7; an empty file gives an
        // empty palette.
        for (const std::uint8_t value : file) {
            colours.push_back(FromSmsColorByte(value));
        }
        return colours;
    case PaletteFormat::Gg:
        if (file.size() % 2 != 0) {
            throw std::runtime_error("A Game Gear palette has two bytes per colour, but this one "
                                     "has " +
                                     std::to_string(file.size()) + " bytes.");
        }
        for (std::size_t i = 0; i < file.size(); i += 2) {
            colours.push_back(
                FromGgColorWord(static_cast<std::uint16_t>(file[i] | (file[i + 1] << 8))));
        }
        return colours;
    default:
        throw std::runtime_error("A palette file is " + ListConsoleWords("or") +
                                 "; cl123 is a text format only.");
    }
}

std::optional<std::string> DescribeForeignPaletteFile(const Bytes& file, const std::string& path,
                                                      PaletteFormat format) {
    // Prints a value as $ and at least `digits` upper-case hex digits, e.g. hex(0xC3, 2) gives
    // "$C3".
    const auto hex = [](unsigned value, int digits) {
        char text[8];
        std::snprintf(text, sizeof text, "$%0*X", digits, value);
        return std::string(text);
    };
    // Advice naming the console of the format not chosen, appended to each message below.
    const std::string otherConsole =
        std::string(": the file looks like a ") +
        ConsoleName(format == PaletteFormat::Sms ? Console::GameGear : Console::MasterSystem) +
        " palette; give --palette-format " +
        ConsoleWord(format == PaletteFormat::Sms ? Console::GameGear : Console::MasterSystem) + ".";
    if (format == PaletteFormat::Sms) {
        // ToSmsColorByte never sets bits 6-7, so the first byte with either set is reported; a
        // Game Gear low byte sets them whenever green is 4 or more.
        for (std::size_t at = 0; at < file.size(); ++at) {
            if ((file[at] & 0xC0) != 0) {
                return "byte " + std::to_string(at) + " of " + Quoted(path) + " is " +
                       hex(file[at], 2) + ", which is no " + ConsoleName(Console::MasterSystem) +
                       " colour (bits 6-7 are set)" + otherConsole;
            }
        }
        return std::nullopt;
    }
    // Cl123 and an odd-length Game Gear file get no description; DecodePaletteBin refuses the odd
    // length itself.
    if (format != PaletteFormat::Gg || file.size() % 2 != 0) {
        return std::nullopt;
    }
    bool masterSystemBytes = true;
    bool allBlack = true;
    for (std::size_t at = 0; at < file.size(); at += 2) {
        const unsigned word = file[at] | file[at + 1] << 8;
        // ToGgColorWord never sets bits 12-15, so the first word with any of them set is reported.
        if ((word & 0xF000) != 0) {
            return "the word at byte " + std::to_string(at) + " of " + Quoted(path) + " is " +
                   hex(word, 4) + ", which is no " + ConsoleName(Console::GameGear) +
                   " colour (bits 12-15 are set)" + otherConsole;
        }
        // Tracks whether every word has a high byte of 0 and a low byte within 6 bits, as a Master
        // System colour byte would.
        masterSystemBytes = masterSystemBytes && file[at + 1] == 0 && (file[at] & 0xC0) == 0;
        allBlack = allBlack && word == 0;
    }
    // An all-zero file, an empty one included, passes that test but is equally valid Game Gear
    // black, so it gets no description.
    if (masterSystemBytes && !allBlack) {
        return "every word of " + Quoted(path) +
               " has a high byte of 0 and a low byte with bits 6-7 clear, as " +
               ConsoleName(Console::MasterSystem) + " colour bytes have" + otherConsole;
    }
    return std::nullopt;
}

} // namespace kestrow
