/*
 * Writes a MetaspriteListing as C source, C header or assembler text, and picks one of these forms
 * from a path's extension. Each formatter first calls Animations, which names every tag and
 * mirrored tag and throws on a symbol clash before any text is built. Macros supplies the shared
 * constants for #define or .define lines. NameLines lays out lists of frame symbols, and Hex
 * writes each dx, dy and tile as one byte. The C source and assembler formatters pass every entry
 * through CheckMetaspriteEntry and close each frame's table with MetaspriteEnd.
 */
#include "metasprite/MetaspriteTables.hpp"

#include "base/Text.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace kestrow {
namespace {

// Frame labels per .dw line and initialisers per C line.
constexpr std::size_t WordsPerLine = 8;

// Only ASCII a-z change; every other byte, including non-ASCII, is kept as is.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Keeps the low 8 bits, so signed offsets print as two's-complement bytes: -1 becomes 0xFF and -3
// becomes 0xFD.
std::uint8_t ByteOf(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// `format` must take one unsigned value. Since ByteOf limits it to two hex digits, Hex("$%02X",
// -3) gives "$FD".
std::string Hex(const char* format, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(ByteOf(value)));
    return text;
}

// TagName holds the quoted tag name for messages, Symbol the array's name, LengthMacro its count
// macro and Frames its play order.
struct NamedAnimation {
    std::string TagName;
    std::string Symbol;
    std::string LengthMacro;
    std::vector<std::size_t> Frames;
};

// Every animation with its symbols: the tags, then their mirrored forms. Refuses two animations
// whose symbols differ in case only, or not at all, since their macros would be one.
std::vector<NamedAnimation> Animations(const MetaspriteListing& listing) {
    std::vector<NamedAnimation> animations;
    for (const FrameTag& tag : listing.Tags) {
        const std::string symbol = listing.Name + "_anim_" + MakeIdentifier(tag.Name);
        animations.push_back(
            {Quoted(tag.Name), symbol, UpperAscii(symbol) + "_LENGTH", tag.Frames});
    }
    // Mirroring is on only when MirroredFrom is below the frame count; when they are equal, no
    // mirrored animations are made.
    if (listing.MirroredFrom < listing.Frames.size()) {
        // The count is taken first, so the loop copies the original tags only and not the mirrors
        // it appends. Each mirror is copied by value before push_back can move the vector.
        const std::size_t tags = animations.size();
        for (std::size_t t = 0; t < tags; ++t) {
            NamedAnimation mirror = animations[t];
            mirror.TagName += " mirrored";
            mirror.Symbol += "_mirrored";
            mirror.LengthMacro = UpperAscii(mirror.Symbol) + "_LENGTH";
            for (std::size_t& frame : mirror.Frames) {
                // With MirroredFrom 6, frame 2 of a tag becomes frame 8 in its mirrored form.
                frame += listing.MirroredFrom;
            }
            animations.push_back(mirror);
        }
    }
    // The key is the upper-cased symbol, so "Walk" and "walk" clash, and so do "run-1" and "run 1"
    // through MakeIdentifier. The stored pointers stay valid because nothing is appended after
    // this point.
    std::map<std::string, const NamedAnimation*> bySymbol;
    for (const NamedAnimation& animation : animations) {
        const auto [earlier, isNew] = bySymbol.emplace(UpperAscii(animation.Symbol), &animation);
        if (!isNew) {
            throw std::runtime_error("The tags " + earlier->second->TagName + " and " +
                                     animation.TagName + " both become the symbol " +
                                     Quoted(animation.Symbol) + " (case aside); rename one.");
        }
    }
    return animations;
}

std::string FrameSymbol(const MetaspriteListing& listing, std::size_t frame) {
    return listing.Name + "_frame_" + std::to_string(frame);
}

// The one-line summary both text forms open with.
std::string Summary(const MetaspriteListing& listing) {
    // With 8 frames and MirroredFrom 4, the text adds "(frames 4-7 mirror frames 0-3)". With
    // FirstTile 16 and TileCount 10, it ends "tiles 16-25".
    const std::size_t frames = listing.Frames.size();
    std::string text = listing.Name + ": " + std::to_string(frames) + " frame" +
                       (frames == 1 ? "" : "s") + " of " + (listing.Sprite8x16 ? "8x16" : "8x8") +
                       " sprites";
    if (listing.MirroredFrom < frames) {
        text += " (frames " + std::to_string(listing.MirroredFrom) + "-" +
                std::to_string(frames - 1) + " mirror frames 0-" +
                std::to_string(frames - 1 - listing.MirroredFrom) + ")";
    }
    if (listing.TileCount == 0) {
        return text + "; no tiles.";
    }
    return text + "; tiles " + std::to_string(listing.FirstTile) + "-" +
           std::to_string(listing.FirstTile + static_cast<std::int64_t>(listing.TileCount) - 1) +
           " of the sprite half.";
}

struct Macro {
    std::string Name;
    std::size_t Value;
};

// The order is FRAME_COUNT, FIRST_TILE, TILE_COUNT, then MIRRORED_FROM only when mirrors exist,
// then one length per animation, mirrored ones last.
std::vector<Macro> Macros(const MetaspriteListing& listing,
                          const std::vector<NamedAnimation>& animations) {
    const std::string prefix = UpperAscii(listing.Name);
    std::vector<Macro> macros = {
        {prefix + "_FRAME_COUNT", listing.Frames.size()},
        {prefix + "_FIRST_TILE", static_cast<std::size_t>(listing.FirstTile)},
        {prefix + "_TILE_COUNT", listing.TileCount},
    };
    if (listing.MirroredFrom < listing.Frames.size()) {
        macros.push_back({prefix + "_MIRRORED_FROM", listing.MirroredFrom});
    }
    for (const NamedAnimation& animation : animations) {
        macros.push_back({animation.LengthMacro, animation.Frames.size()});
    }
    return macros;
}

// The names, comma-separated, WordsPerLine to a line, each line led by `lead`; a line that
// another follows ends in a comma only when `commaAtLineEnd`.
std::string NameLines(const std::vector<std::string>& names, const std::string& lead,
                      bool commaAtLineEnd) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A line ends after its eighth name or after the last name. With 10 names and a comma, the
        // output is "    a0, ..., a7,\n    a8, a9\n". An empty list gives empty text.
        const bool lineEnds = i % WordsPerLine == WordsPerLine - 1 || i + 1 == names.size();
        text += (i % WordsPerLine == 0 ? lead : ", ") + names[i];
        if (lineEnds) {
            text += (commaAtLineEnd && i + 1 < names.size() ? ",\n" : "\n");
        }
    }
    return text;
}

std::vector<std::string> FrameSymbols(const MetaspriteListing& listing,
                                      const std::vector<std::size_t>& frames) {
    std::vector<std::string> symbols;
    for (const std::size_t frame : frames) {
        symbols.push_back(FrameSymbol(listing, frame));
    }
    return symbols;
}

std::vector<std::size_t> AllFrames(const MetaspriteListing& listing) {
    std::vector<std::size_t> frames;
    for (std::size_t f = 0; f < listing.Frames.size(); ++f) {
        frames.push_back(f);
    }
    return frames;
}

// Gives the decimal values beside the hex bytes, for example "dx -3, dy 8, tile 12".
std::string EntryNote(const MetaspriteEntry& entry) {
    return "dx " + std::to_string(entry.Dx) + ", dy " + std::to_string(entry.Dy) + ", tile " +
           std::to_string(entry.Tile);
}

} // namespace

// The extension is lower-cased first, so ".C" and ".ASM" are recognised. A path with no extension,
// or any other extension, yields nothing.
std::optional<MetaspriteTableForm> MetaspriteTableFormOf(const std::string& path) {
    const std::string extension = ToLowerAscii(std::filesystem::path(path).extension().string());
    if (extension == ".c") {
        return MetaspriteTableForm::CSource;
    }
    if (extension == ".s" || extension == ".asm" || extension == ".inc") {
        return MetaspriteTableForm::Assembler;
    }
    if (extension == ".bin") {
        return MetaspriteTableForm::Binary;
    }
    return std::nullopt;
}

// Works byte by byte, so each byte of a non-ASCII character becomes its own '_'. For example, "2
// run" becomes "_2_run" and an empty text becomes "_".
std::string MakeIdentifier(const std::string& text) {
    std::string id;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        id += letter || digit ? c : '_';
    }
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) {
        id.insert(id.begin(), '_');
    }
    return id;
}

// An empty text is refused explicitly, because MakeIdentifier turns it into "_" and the comparison
// alone would not catch it.
bool IsIdentifier(const std::string& text) {
    return !text.empty() && MakeIdentifier(text) == text;
}

std::string FormatMetaspritesAsC(const MetaspriteListing& listing, const std::string& headerName) {
    const std::vector<NamedAnimation> animations = Animations(listing);
    std::string text = "/* " + Summary(listing) +
                       "\n   Draw frame i at x, y with SMS_addMetaSprite(x, y, " + listing.Name +
                       "_frames[i]). */\n#include \"" + headerName + "\"\n";
    for (std::size_t f = 0; f < listing.Frames.size(); ++f) {
        text += "\nconst unsigned char " + FrameSymbol(listing, f) + "[] = {\n";
        for (const MetaspriteEntry& entry : listing.Frames[f]) {
            // Every entry is checked before its bytes are written, so a bad entry throws instead
            // of producing part of a table.
            CheckMetaspriteEntry(entry);
            text += "    " + Hex("0x%02X", entry.Dx) + ", " + Hex("0x%02X", entry.Dy) + ", " +
                    Hex("0x%02X", entry.Tile) + ", /* " + EntryNote(entry) + " */\n";
        }
        text += "    " + Hex("0x%02X", MetaspriteEnd) + "\n};\n";
    }
    // Pointers to the frame tables, indexed by frame number, with the array sized by the frame
    // count.
    text += "\nconst unsigned char* const " + listing.Name + "_frames[" +
            std::to_string(listing.Frames.size()) + "] = {\n" +
            NameLines(FrameSymbols(listing, AllFrames(listing)), "    ", true) + "};\n";
    // An animation array repeats frame pointers in play order, so a ping-pong lists some frames
    // twice.
    for (const NamedAnimation& animation : animations) {
        text += "\nconst unsigned char* const " + animation.Symbol + "[" +
                std::to_string(animation.Frames.size()) + "] = {\n" +
                NameLines(FrameSymbols(listing, animation.Frames), "    ", true) + "};\n";
    }
    return text;
}

// These declarations must match the definitions in FormatMetaspritesAsC; both take their names
// from FrameSymbol and Animations.
std::string FormatMetaspritesAsCHeader(const MetaspriteListing& listing) {
    const std::vector<NamedAnimation> animations = Animations(listing);
    const std::string guard = UpperAscii(listing.Name) + "_METASPRITES_H";
    std::string text =
        "/* " + Summary(listing) + " */\n#ifndef " + guard + "\n#define " + guard + "\n\n";
    for (const Macro& macro : Macros(listing, animations)) {
        text += "#define " + macro.Name + " " + std::to_string(macro.Value) + "\n";
    }
    text += "\n/* Frame i: SMS_addMetaSprite(x, y, " + listing.Name + "_frames[i]). */\n";
    text += "extern const unsigned char* const " + listing.Name + "_frames[" +
            std::to_string(listing.Frames.size()) + "];\n";
    for (std::size_t f = 0; f < listing.Frames.size(); ++f) {
        text += "extern const unsigned char " + FrameSymbol(listing, f) + "[];\n";
    }
    if (!animations.empty()) {
        text += "\n/* Animations: their frames' tables in play order. */\n";
    }
    for (const NamedAnimation& animation : animations) {
        text += "extern const unsigned char* const " + animation.Symbol + "[" +
                std::to_string(animation.Frames.size()) + "];\n";
    }
    return text + "\n#endif\n";
}

// The layout is macros first, then the NAME_frames pointer list, then each animation's list, then
// every frame's .db triples ending with MetaspriteEnd.
std::string FormatMetaspritesAsAssembler(const MetaspriteListing& listing) {
    const std::vector<NamedAnimation> animations = Animations(listing);
    std::string text = "; " + Summary(listing) +
                       "\n; A frame: (dx, dy, tile) byte triples, dx and dy signed, then $80.\n";
    for (const Macro& macro : Macros(listing, animations)) {
        text += ".define " + macro.Name + " " + std::to_string(macro.Value) + "\n";
    }
    text += "\n" + listing.Name + "_frames:\n" +
            NameLines(FrameSymbols(listing, AllFrames(listing)), ".dw ", false);
    for (const NamedAnimation& animation : animations) {
        text += animation.Symbol + ":\n" +
                NameLines(FrameSymbols(listing, animation.Frames), ".dw ", false);
    }
    for (std::size_t f = 0; f < listing.Frames.size(); ++f) {
        text += FrameSymbol(listing, f) + ":\n";
        for (const MetaspriteEntry& entry : listing.Frames[f]) {
            CheckMetaspriteEntry(entry);
            text += ".db " + Hex("$%02X", entry.Dx) + "," + Hex("$%02X", entry.Dy) + "," +
                    Hex("$%02X", entry.Tile) + " ; " + EntryNote(entry) + "\n";
        }
        text += ".db " + Hex("$%02X", MetaspriteEnd) + "\n";
    }
    return text;
}

} // namespace kestrow
