/*
 * Reads palette files in several paint-program formats into a list of colours, and writes a
 * palette in the format that a file name's extension selects. ParsePaletteFile picks the format in
 * a fixed order: a given kestrow format first, then the RIFF header, then the first text line
 * (JASC or GIMP), and only then the extension, through the PaletteFileTypes table. Each ReadByName
 * entry in that table either parses the file (.hex, .act) or refuses it with a message. Text
 * formats go through LinesOf, which keeps blank lines, so the line index passed to ThrowLineError
 * matches the file's line number. Writing looks up the same table by extension and calls its Write
 * entry.
 */
#include "palette/PaletteFiles.hpp"

#include "base/Files.hpp"
#include "base/Platform.hpp"
#include "base/Text.hpp"
#include "palette/Palette.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace kestrow {
namespace {

// A Photoshop table always holds 256 RGB triples, 768 bytes. The optional colour count and
// transparent entry add two big-endian 16-bit words, for 772 bytes.
constexpr std::size_t ActColourCount = 256;
constexpr std::size_t ActTableSize = 3 * ActColourCount;
constexpr std::size_t ActTableWithCountSize = ActTableSize + 4;

// The file's lines without their line ends ("\n" or "\r\n") or trailing white space.
std::vector<std::string> LinesOf(const Bytes& contents) {
    // Lines are split at each LF only. A CR before the LF is removed later with the trailing white
    // space, so CR LF files and LF files give the same lines. Empty lines stay in the list, which
    // keeps each index equal to the zero-based line number.
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t byte : contents) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(byte);
        }
    }
    // A last line with no LF is kept. A final LF adds no empty line, so "a\nb\n" gives two lines.
    if (!line.empty()) {
        lines.push_back(line);
    }
    for (std::string& text : lines) {
        while (!text.empty() &&
               (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
            text.pop_back();
        }
    }
    return lines;
}

// Only spaces and tabs count as white space here. This function is used by the channel, line and
// hex parsers below.
std::string_view SkipSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// Reads one whole number 0-255 from the front of `text`, after any white space.
std::optional<std::uint8_t> TakeChannel(std::string_view& text) {
    // std::from_chars does not skip white space and stops at the first non-digit, so the leading
    // spaces and tabs are dropped first.
    text = SkipSpace(text);
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range check rejects a number such as 256 instead of letting the cast wrap it into a
    // byte.
    if (error != std::errc() || value < 0 || value > 255) {
        return std::nullopt;
    }
    // Only the digits that were read are consumed, so the caller can check what follows them.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return static_cast<std::uint8_t>(value);
}

// "R G B" followed by white space and anything (GIMP's colour name) or nothing.
std::optional<Color> ParseRgbLine(std::string_view text, bool nameAllowed) {
    Color colour;
    // Each channel must be followed by a space, a tab or the end of the text. So "12,34,56" or
    // "12x 0 0" fails, rather than yielding just the leading digits.
    for (std::uint8_t* channel : {&colour.R, &colour.G, &colour.B}) {
        const std::optional<std::uint8_t> value = TakeChannel(text);
        if (!value || (!text.empty() && text.front() != ' ' && text.front() != '\t')) {
            return std::nullopt;
        }
        *channel = *value;
    }
    // JASC lines must end after blue. GIMP lines may carry a name after it, as in "255 0 0\tRed".
    if (!nameAllowed && !SkipSpace(text).empty()) {
        return std::nullopt;
    }
    return colour;
}

[[noreturn]] void ThrowLineError(const std::string& path, std::size_t line,
                                 const std::string& what) {
    // Callers pass a zero-based line index; adding 1 gives the line number an editor shows.
    throw std::runtime_error(Quoted(path) + " line " + std::to_string(line + 1) + ": " + what);
}

std::vector<Color> ParseJasc(const std::vector<std::string>& lines, const std::string& path) {
    // ParsePaletteFile has already matched the first line as JASC-PAL. The second line must be
    // exactly 0100 once trailing white space is stripped.
    if (lines.size() < 3 || lines[1] != "0100") {
        throw std::runtime_error(Quoted(path) +
                                 " is not a JASC palette: its second line must be 0100.");
    }
    const std::string& countText = lines[2];
    int count = 0;
    const char* end = countText.data() + countText.size();
    const auto parsed = std::from_chars(countText.data(), end, count);
    // The count line must be digits alone, from 1 to 256. The parsed.ptr check rejects "16
    // colours", and leading white space makes from_chars fail.
    if (parsed.ec != std::errc() || parsed.ptr != end || count < 1 || count > 256) {
        ThrowLineError(path, 2,
                       "expected a colour count of 1 to 256, got " + Quoted(countText) + ".");
    }
    std::vector<Color> colours;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        const std::size_t at = 3 + k;
        if (at >= lines.size()) {
            throw std::runtime_error(Quoted(path) + " ends after " + std::to_string(k) +
                                     " of its " + std::to_string(count) + " colours.");
        }
        const std::optional<Color> colour = ParseRgbLine(lines[at], false);
        if (!colour) {
            ThrowLineError(path, at,
                           "expected three numbers 0-255, got " + Quoted(lines[at]) + ".");
        }
        colours.push_back(*colour);
    }
    return colours;
}

std::vector<Color> ParseGimp(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<Color> colours;
    // Reading starts after the "GIMP Palette" line. Blank lines, # comments and the Name: and
    // Columns: headers are skipped wherever they appear, and every other line must be a colour. An
    // rfind at position 0 tests only for a prefix.
    for (std::size_t at = 1; at < lines.size(); ++at) {
        const std::string_view text = SkipSpace(lines[at]);
        if (text.empty() || text.front() == '#' || text.rfind("Name:", 0) == 0 ||
            text.rfind("Columns:", 0) == 0) {
            continue;
        }
        const std::optional<Color> colour = ParseRgbLine(text, true);
        if (!colour) {
            ThrowLineError(path, at,
                           "expected three numbers 0-255 and a name, got " + Quoted(lines[at]) +
                               ".");
        }
        colours.push_back(*colour);
    }
    return colours;
}

std::optional<std::uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

std::vector<Color> ParseHexList(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<Color> colours;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        // A blank or all-white-space line is skipped. Any other line must be RRGGBB or #RRGGBB
        // with nothing else after it, since LinesOf has already removed trailing white space.
        const std::optional<Color> colour = ParseHexColour(std::string(SkipSpace(lines[at])));
        if (SkipSpace(lines[at]).empty()) {
            continue;
        }
        if (!colour) {
            ThrowLineError(path, at, "expected RRGGBB, got " + Quoted(lines[at]) + ".");
        }
        colours.push_back(*colour);
    }
    return colours;
}

// Gives upper-case "#RRGGBB": seven characters plus the terminator fill the 8-byte buffer.
std::string HexOfColour(const Color& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

PaletteFile ParseAct(const Bytes& contents, const std::string& path) {
    // Only the two sizes a Photoshop table can have are accepted. A file of any other length is
    // refused rather than read in part.
    if (contents.size() != ActTableSize && contents.size() != ActTableWithCountSize) {
        throw std::runtime_error(Quoted(path) + " is not a Photoshop colour table: it has " +
                                 std::to_string(contents.size()) + " bytes, not 768 or 772.");
    }
    const auto entry = [&contents](std::size_t k) {
        return Color{contents[3 * k], contents[3 * k + 1], contents[3 * k + 2]};
    };
    PaletteFile palette;
    std::size_t count = ActColourCount;
    if (contents.size() == ActTableWithCountSize) {
        // The count is big-endian, right after the 768 table bytes; the bytes 0x00 0x10 give 16.
        count = std::size_t{contents[ActTableSize]} << 8 | contents[ActTableSize + 1];
        if (count < 1 || count > ActColourCount) {
            throw std::runtime_error(Quoted(path) + " says it holds " + std::to_string(count) +
                                     " colours; a Photoshop colour table holds 1 to 256.");
        }
    } else {
        // The table is always full: a picture of fewer colours pads it, with black or with its
        // last colour repeated. A black entry just before black padding can't be told from it.
        const Color last = entry(ActColourCount - 1);
        // `padding` ends at the first index of the trailing run of entries equal to the last one.
        // Ten distinct colours followed by 246 black entries give padding 10 and count 10. Ten
        // colours whose last one repeats to the end give padding 9 and count 10, keeping one copy.
        // An all-black table gives padding 0, and std::max keeps one entry.
        std::size_t padding = ActColourCount - 1;
        while (padding > 0 && entry(padding - 1) == last) {
            --padding;
        }
        const bool black = last == Color{0, 0, 0};
        count = black ? std::max<std::size_t>(padding, 1) : padding + 1;
        // The count reaches 256 only when the last entry is not black and differs from entry 254.
        // A lone black last entry is still dropped as padding, giving 255 colours and a warning.
        if (count < ActColourCount) {
            palette.Warnings.push_back(Quoted(path) +
                                       " holds 256 entries and no colour count: took its first " +
                                       CountOf(count, "colour") + ", the other " +
                                       std::to_string(ActColourCount - count) + " entries being " +
                                       (black ? std::string("black padding")
                                              : "copies of the last colour, " + HexOfColour(last)) +
                                       ".");
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        palette.Colours.push_back(entry(k));
    }
    return palette;
}

// Reads little-endian. The caller must make sure four bytes exist from `at` on.
std::uint32_t ReadLe32(const Bytes& contents, std::size_t at) {
    return std::uint32_t{contents[at]} | std::uint32_t{contents[at + 1]} << 8 |
           std::uint32_t{contents[at + 2]} << 16 | std::uint32_t{contents[at + 3]} << 24;
}

// Only the tags at bytes 0 and 8 are checked. The RIFF size at bytes 4-7 is not read.
bool IsRiffPalette(const Bytes& contents) {
    constexpr std::string_view Riff = "RIFF";
    constexpr std::string_view Form = "PAL ";
    return contents.size() >= 12 && std::equal(Riff.begin(), Riff.end(), contents.begin()) &&
           std::equal(Form.begin(), Form.end(), contents.begin() + 8);
}

std::vector<Color> ParseRiff(const Bytes& contents, const std::string& path) {
    constexpr std::string_view Data = "data";
    // The chunk walk starts at byte 12, after the RIFF header. Each chunk starts with an 8-byte
    // header: a four-letter ID, then a little-endian size.
    std::size_t at = 12;
    while (at + 8 <= contents.size()) {
        const std::size_t size = ReadLe32(contents, at + 4);
        const std::size_t data = at + 8;
        // The test subtracts from the file size, which `data` never exceeds, so a size near 2^32
        // cannot wrap the sum.
        if (size > contents.size() - data) {
            throw std::runtime_error(Quoted(path) + " is cut off: its chunk at byte " +
                                     std::to_string(at) + " runs past the end of the file.");
        }
        if (!std::equal(Data.begin(), Data.end(),
                        contents.begin() + static_cast<std::ptrdiff_t>(at))) {
            // A chunk of odd size is followed by a pad byte, so a 5-byte chunk moves `at` on by 8
            // + 6.
            at = data + size + (size & 1);
            continue;
        }
        // A version word, the colour count, then red, green, blue and a flags byte a colour.
        if (size < 4) {
            throw std::runtime_error(Quoted(path) + " has a data chunk of " +
                                     CountOf(size, "byte") + ", too short for a colour count.");
        }
        // The version word at data+0 is skipped. The count is little-endian at data+2, so 0x10
        // 0x00 gives 16.
        const std::size_t count = std::size_t{contents[data + 2]} | std::size_t{contents[data + 3]}
                                                                        << 8;
        // Each colour takes 4 bytes after the 4-byte header, so a 68-byte chunk has room for 16
        // colours.
        if (4 + 4 * count > size) {
            throw std::runtime_error(Quoted(path) + " says it holds " + std::to_string(count) +
                                     " colours, but its data chunk has room for " +
                                     std::to_string((size - 4) / 4) + ".");
        }
        std::vector<Color> colours;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t colour = data + 4 + 4 * k;
            // The fourth byte of each entry, the flags, is not read.
            colours.push_back(Color{contents[colour], contents[colour + 1], contents[colour + 2]});
        }
        return colours;
    }
    // Reached when the walk runs out of whole chunk headers without finding a data chunk.
    throw std::runtime_error(Quoted(path) + " is a RIFF palette without a data chunk.");
}

std::string CannotTell(const std::string& path) {
    return "Can't tell the format of palette file " + Quoted(path) +
           ": give a JASC or RIFF .pal, GIMP .gpl, Photoshop .act or .hex file, or "
           "--palette-format " +
           ConsoleWordChoice() + " for a kestrow palette file.";
}

void Append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

std::string DecimalRgb(const Color& colour, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, colour.R, colour.G, colour.B);
    return text;
}

Bytes WriteJasc(const PaletteToSave& palette, const std::string&) {
    Bytes bytes;
    // The count line is the number of colours written, so ParseJasc reads back exactly these
    // entries.
    Append(bytes, "JASC-PAL\r\n0100\r\n" + std::to_string(palette.Colours.size()) + "\r\n");
    for (const Color& colour : palette.Colours) {
        Append(bytes, DecimalRgb(colour, "%d %d %d") + "\r\n");
    }
    return bytes;
}

Bytes WriteGimp(const PaletteToSave& palette, const std::string& path) {
    Bytes bytes;
    // The Name: line is the file name without directory or extension, such as sprites for
    // art/sprites.gpl.
    Append(bytes, "GIMP Palette\nName: " + Utf8FromPath(PathFromUtf8(path).stem()) +
                      "\nColumns: 16\n#\n");
    for (const Color& colour : palette.Colours) {
        // Channels are padded to a width of 3, and each line is named by its #RRGGBB after a tab,
        // which ParseRgbLine accepts as a name.
        Append(bytes, DecimalRgb(colour, "%3d %3d %3d") + "\t" + HexOfColour(colour) + "\n");
    }
    return bytes;
}

Bytes WriteHexList(const PaletteToSave& palette, const std::string&) {
    Bytes bytes;
    for (const Color& colour : palette.Colours) {
        // substr(1) drops the #, so each line is a bare RRGGBB.
        Append(bytes, HexOfColour(colour).substr(1) + "\n");
    }
    return bytes;
}

Bytes WriteAct(const PaletteToSave& palette, const std::string&) {
    const std::size_t count = palette.Colours.size();
    if (count > ActColourCount) {
        throw std::runtime_error("A Photoshop colour table holds at most 256 colours, not " +
                                 std::to_string(count) + ".");
    }
    // The buffer is zero-filled, so entries past `count` are black. The count written below lets
    // ParseAct read back exactly `count` colours instead of guessing where the padding starts.
    Bytes bytes(ActTableWithCountSize, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const Color& colour = palette.Colours[k];
        bytes[3 * k] = colour.R;
        bytes[3 * k + 1] = colour.G;
        bytes[3 * k + 2] = colour.B;
    }
    const std::size_t transparent = palette.TransparentEntry.value_or(0xFFFF);
    // The count and the transparent entry are big-endian, so 256 colours become 0x01 0x00.
    bytes[ActTableSize] = static_cast<std::uint8_t>(count >> 8);
    bytes[ActTableSize + 1] = static_cast<std::uint8_t>(count);
    bytes[ActTableSize + 2] = static_cast<std::uint8_t>(transparent >> 8);
    bytes[ActTableSize + 3] = static_cast<std::uint8_t>(transparent);
    return bytes;
}

Bytes WriteKestrow(const PaletteToSave& palette, const std::string&) {
    // The file uses the Target console's colour values but records no console, so reading it back
    // needs the format given.
    return EncodePaletteBin(palette.Colours, PaletteFormatOf(palette.Target));
}

PaletteFile ReadActByName(const Bytes& contents, const std::vector<std::string>&,
                          const std::string& path) {
    return ParseAct(contents, path);
}

PaletteFile ReadHexByName(const Bytes&, const std::vector<std::string>& lines,
                          const std::string& path) {
    return PaletteFile{ParseHexList(lines, path), {}};
}

// Files whose first bytes would have named them, had they been of their format.
PaletteFile RefuseJascByName(const Bytes&, const std::vector<std::string>&,
                             const std::string& path) {
    throw std::runtime_error(Quoted(path) +
                             " is neither a JASC palette (its first line must be "
                             "JASC-PAL) nor a Windows RIFF palette.");
}

PaletteFile RefuseGimpByName(const Bytes&, const std::vector<std::string>&,
                             const std::string& path) {
    throw std::runtime_error(Quoted(path) +
                             " is not a GIMP palette: its first line must be GIMP Palette.");
}

// A kestrow palette file holds no sign of its console: it is read only with its format given.
PaletteFile RefuseKestrowByName(const Bytes&, const std::vector<std::string>&,
                                const std::string& path) {
    throw std::runtime_error(CannotTell(path));
}

// The palette file formats by extension: how a file that its first bytes don't name is read,
// and how each is written.
struct PaletteFileType {
    std::string_view Extension;
    PaletteFile (*ReadByName)(const Bytes& contents, const std::vector<std::string>& lines,
                              const std::string& path);
    Bytes (*Write)(const PaletteToSave& palette, const std::string& path);
};

// Both reading by extension and writing go through this table, so an entry added here also reaches
// IsPaletteFileName and PaletteFileExtensions, which lists the entries in this order.
constexpr PaletteFileType PaletteFileTypes[] = {
    {".pal", RefuseJascByName, WriteJasc},       {".gpl", RefuseGimpByName, WriteGimp},
    {".hex", ReadHexByName, WriteHexList},       {".act", ReadActByName, WriteAct},
    {".bin", RefuseKestrowByName, WriteKestrow},
};

const PaletteFileType* FindPaletteFileType(const std::string& path) {
    // extension() includes the dot and is lower-cased here, so FILE.ACT matches .act. A name
    // without an extension gives an empty string, which matches no entry.
    const std::string extension = ToLowerAscii(Utf8FromPath(PathFromUtf8(path).extension()));
    for (const PaletteFileType& type : PaletteFileTypes) {
        if (type.Extension == extension) {
            return &type;
        }
    }
    return nullptr;
}

} // namespace

std::optional<Color> ParseHexColour(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#') {
        digits.remove_prefix(1);
    }
    // After an optional #, exactly six characters must remain. Surrounding white space is not
    // stripped here.
    if (digits.size() != 6) {
        return std::nullopt;
    }
    std::uint8_t channels[3] = {};
    for (std::size_t k = 0; k < 6; ++k) {
        const std::optional<std::uint8_t> digit = HexDigit(digits[k]);
        if (!digit) {
            return std::nullopt;
        }
        // Each channel takes two hex digits, the high one first, so "#1A2B3C" gives R 0x1A, G 0x2B
        // and B 0x3C.
        channels[k / 2] = static_cast<std::uint8_t>(channels[k / 2] << 4 | *digit);
    }
    return Color{channels[0], channels[1], channels[2]};
}

PaletteFile ParsePaletteFile(const Bytes& contents, const std::string& path,
                             std::optional<PaletteFormat> kestrowFormat) {
    PaletteFile palette;
    // A given kestrow format overrides every other test, since such a file has no header or
    // recognisable first line.
    if (kestrowFormat) {
        palette.Colours = DecodePaletteBin(contents, *kestrowFormat);
        // The decoded colours are kept either way; the check against the other console only adds a
        // warning.
        if (std::optional<std::string> doubt =
                DescribeForeignPaletteFile(contents, path, *kestrowFormat)) {
            palette.Warnings.push_back(std::move(*doubt));
        }
    } else if (IsRiffPalette(contents)) {
        palette.Colours = ParseRiff(contents, path);
    } else {
        const std::vector<std::string> lines = LinesOf(contents);
        // An empty file has no lines and falls through to the extension test.
        const std::string first = lines.empty() ? std::string() : lines.front();
        if (first == "JASC-PAL") {
            palette.Colours = ParseJasc(lines, path);
        } else if (first == "GIMP Palette") {
            palette.Colours = ParseGimp(lines, path);
        } else if (const PaletteFileType* type = FindPaletteFileType(path)) {
            // The table entry returns a whole PaletteFile, so the padding warning of an ACT table
            // comes along with its colours.
            palette = type->ReadByName(contents, lines, path);
        } else {
            throw std::runtime_error(CannotTell(path));
        }
    }
    // This also catches formats that can yield no colours, such as a GIMP or .hex file holding
    // only comments or blank lines, or a RIFF count of 0.
    if (palette.Colours.empty()) {
        throw std::runtime_error("Palette file " + Quoted(path) + " holds no colours.");
    }
    return palette;
}

PaletteFile ReadPaletteFile(const std::string& path, std::optional<PaletteFormat> kestrowFormat) {
    return ParsePaletteFile(ReadWholeFile(path), path, kestrowFormat);
}

bool IsPaletteFileName(const std::string& path) {
    return FindPaletteFileType(path) != nullptr;
}

std::string PaletteFileExtensions() {
    std::vector<std::string> extensions;
    for (const PaletteFileType& type : PaletteFileTypes) {
        extensions.emplace_back(type.Extension);
    }
    return JoinList(extensions, "or");
}

// RIFF has no writer, so a .pal name is always written as JASC.
Bytes EncodePaletteFile(const PaletteToSave& palette, const std::string& path) {
    const PaletteFileType* type = FindPaletteFileType(path);
    if (type == nullptr) {
        throw std::runtime_error("Can't tell which palette file to write as " + Quoted(path) +
                                 ": name it " + PaletteFileExtensions() + ".");
    }
    return type->Write(palette, path);
}

} // namespace kestrow
