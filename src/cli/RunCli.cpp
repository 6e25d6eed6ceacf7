// The command-line front end: reads the options, runs one conversion from loading to saving,
// prints progress and errors, and decides the exit status. It is the only part that prints.
#include "cli/RunCli.hpp"

#include "base/Memory.hpp"
#include "formats/FormatCatalogue.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/Messages.hpp"
#include "image/IndexedImage.hpp"
#include "output/OutputFiles.hpp"
#include "output/Savers.hpp"
#include "palette/Palette.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {
namespace {

constexpr char UsageText[] =
    "Usage: kestrow <source-image> [options]\n"
    "\n"
    "  -savetiles <path> [format]     Save extracted tiles to <path>.\n"
    "                                  format: uncompressed (default), zx7,\n"
    "                                  psgaiden, stc0, stc4, aplib, 1bpp, 2bpp\n"
    "  -savetilemap <path> [format]   Save the tilemap to <path>.\n"
    "                                  format: uncompressed (default), zx7, stm, aplib\n"
    "  -savepalette <path> [format]   Save the palette to <path>.\n"
    "                                  format: sms (default), gg\n"
    "  -palettetext <format>          Print the palette as text (sms, gg, or\n"
    "                                  cl123) instead of/as well as saving it.\n"
    "  -removedupes / -noremovedupes  Remove duplicate tiles (default: on)\n"
    "  -mirror / -nomirror            Also detect mirrored duplicates (default: on)\n"
    "  -sprite8x16                    Extract 8x16 sprite pairs instead of 8x8 tiles;\n"
    "                                  tiles stored as even/odd pairs, TilesHigh counts\n"
    "                                  16-pixel rows\n"
    "  -spritepalette                 Set bit 11 in every tilemap word (use sprite\n"
    "                                  palette). Affects -savetilemap output.\n"
    "  -infrontofsprites              Set bit 12 in every tilemap word (high priority,\n"
    "                                  tile drawn in front of sprites).\n"
    "  -emit16colours                 Pad the palette to 16 entries with black if\n"
    "                                  the image uses fewer (affects -savepalette\n"
    "                                  and -palettetext both)\n"
    "  -tileoffset <N>                Add N to every tilemap entry's tile index\n"
    "                                  before saving (for tiles not loaded at VRAM\n"
    "                                  tile 0). Affects -savetilemap only.\n"
    "  -h, -help, --help              Show this help and exit\n"
    "\n"
    "Indexed (1/4/8bpp) BMP is recommended so the palette order is preserved\n"
    "exactly. PCX is not supported. Formats are case-insensitive.\n";

struct ParsedArgs {
    std::string SourcePath;
    std::string TilesPath;
    CompressionFormat TilesFormat = CompressionFormat::Uncompressed;
    bool SaveTiles = false;
    std::string TilemapPath;
    CompressionFormat TilemapFormat = CompressionFormat::Uncompressed;
    bool SaveTilemap = false;
    std::string PalettePath;
    PaletteFormat PaletteFileFormat = PaletteFormat::Sms;
    bool SavePalette = false;
    std::optional<PaletteFormat> PaletteTextFormat;
    // RemoveDuplicates, Mirror, Sprite8x16, SpritePalette, InFrontOfSprites and TileOffset.
    ExtractionOptions Extraction;
    bool Emit16Colours = false;
    bool ShowHelp = false;
};

// Options that take no value and set one field.
struct FlagOption {
    std::string_view Name;
    bool ParsedArgs::*Field;
    bool Value;
};

constexpr FlagOption FlagOptions[] = {
    {"-h", &ParsedArgs::ShowHelp, true},
    {"-help", &ParsedArgs::ShowHelp, true},
    {"--help", &ParsedArgs::ShowHelp, true},
    {"-emit16colours", &ParsedArgs::Emit16Colours, true},
};

// Indexed by PaletteFormat.
using PaletteTextFormatter = std::string (*)(const std::vector<Color>&);
constexpr std::array<PaletteTextFormatter, 3> PaletteTextFormatters = {
    &FormatPaletteAsSmsHex,
    &FormatPaletteAsGgHex,
    &FormatPaletteAsCl123Constants,
};

// Parses the whole command line. On the first error prints its message and returns nothing.
std::optional<ParsedArgs> ParseArgs(int argc, char** argv) {
    ParsedArgs args;
    int next = 1;
    // The argument after an option is its value whatever it looks like, even "-something".
    const auto takeValue = [&](const std::string& option) -> std::optional<std::string> {
        if (next >= argc) {
            PrintError("%s needs a value.\n", option.c_str());
            return std::nullopt;
        }
        return std::string(argv[next++]);
    };
    // After a save option's path, the next argument is its format word unless it starts with "-".
    const auto takeFormatWord = [&]() -> std::optional<std::string> {
        if (next < argc && argv[next][0] != '-') {
            return std::string(argv[next++]);
        }
        return std::nullopt;
    };

    // -savetiles and -savetilemap: a path, then an optional compression format word.
    const auto takeCompressedSave = [&](const std::string& option, std::string& path, bool& save,
                                        CompressionFormat& format, const char* unknownMessage) {
        const auto value = takeValue(option);
        if (!value) {
            return false;
        }
        path = *value;
        save = true;
        if (const auto word = takeFormatWord()) {
            const auto parsed = ParseCompressionFormat(*word);
            if (!parsed) {
                PrintError(unknownMessage, word->c_str());
                return false;
            }
            format = *parsed;
        }
        return true;
    };

    while (next < argc) {
        const std::string arg = argv[next++];
        const FlagOption* flag = nullptr;
        for (const FlagOption& option : FlagOptions) {
            if (option.Name == arg) {
                flag = &option;
            }
        }
        int extractionArgs = 0;
        try {
            extractionArgs = ReadExtractionOption(argc, argv, next - 1, args.Extraction);
        } catch (const UsageError& error) {
            PrintError("%s\n", error.what());
            return std::nullopt;
        }
        if (flag != nullptr) {
            args.*(flag->Field) = flag->Value;
        } else if (extractionArgs > 0) {
            next += extractionArgs - 1;
        } else if (arg == "-savetiles") {
            if (!takeCompressedSave(arg, args.TilesPath, args.SaveTiles, args.TilesFormat,
                                    "Unknown tile compression format '%s'.\n")) {
                return std::nullopt;
            }
        } else if (arg == "-savetilemap") {
            if (!takeCompressedSave(arg, args.TilemapPath, args.SaveTilemap, args.TilemapFormat,
                                    "Unknown tilemap compression format '%s'.\n")) {
                return std::nullopt;
            }
        } else if (arg == "-savepalette") {
            const auto path = takeValue(arg);
            if (!path) {
                return std::nullopt;
            }
            args.PalettePath = *path;
            args.SavePalette = true;
            if (const auto word = takeFormatWord()) {
                const auto format = ParsePaletteFormat(*word);
                if (!format || *format == PaletteFormat::Cl123) {
                    PrintError("Unknown or unsupported palette save format '%s' (use sms or gg -- "
                               "cl123 has no binary form, see -palettetext).\n",
                               word->c_str());
                    return std::nullopt;
                }
                args.PaletteFileFormat = *format;
            }
        } else if (arg == "-palettetext") {
            const auto word = takeValue(arg);
            if (!word) {
                return std::nullopt;
            }
            const auto format = ParsePaletteFormat(*word);
            if (!format) {
                PrintError("Unknown palette text format '%s'.\n", word->c_str());
                return std::nullopt;
            }
            args.PaletteTextFormat = *format;
        } else if (!arg.empty() && arg[0] == '-') {
            PrintError("Unknown option '%s'. Try -help.\n", arg.c_str());
            return std::nullopt;
        } else if (!args.SourcePath.empty()) {
            PrintError("Only one source image may be given (already have '%s', also got '%s').\n",
                       args.SourcePath.c_str(), arg.c_str());
            return std::nullopt;
        } else {
            args.SourcePath = arg;
        }
    }
    return args;
}

// Loads, extracts and saves; every requested save runs even when an earlier one failed.
int RunConversion(const ParsedArgs& args) {
    IndexedImage image;
    try {
        image = LoadImage(args.SourcePath, 16);
    } catch (const std::exception& error) {
        PrintError("Couldn't load '%s': %s\n", args.SourcePath.c_str(), error.what());
        return 1;
    }
    PrintProgress("Loaded '%s': %dx%d, %zu colours.\n", args.SourcePath.c_str(), image.Width,
                  image.Height, image.Palette.size());

    const ExtractionOptions& extraction = args.Extraction;
    const TileSet tileSet = ExtractTiles(image, extraction);
    const long long cells = static_cast<long long>(tileSet.TilesWide) * tileSet.TilesHigh;
    PrintProgress("%zu unique tile%s from %lld cell%s (%dx%d grid).\n", tileSet.Tiles.size(),
                  tileSet.Tiles.size() == 1 ? "" : "s", cells, cells == 1 ? "" : "s",
                  tileSet.TilesWide, tileSet.TilesHigh);

    // A save over the source image would destroy it: that save fails, the others are made.
    const NamedFile source{args.SourcePath, "the source image", false};
    bool succeeded = true;
    if (args.SaveTiles) {
        try {
            CheckNotOverwriting(args.TilesPath, source);
            SaveTilesBin(args.TilesPath, tileSet.Tiles, args.TilesFormat);
            PrintProgress("Saved tiles (%s) to '%s'.\n", CompressionFormatName(args.TilesFormat),
                          args.TilesPath.c_str());
        } catch (const std::exception& error) {
            PrintError("Couldn't save tiles: %s\n", error.what());
            succeeded = false;
        }
    }
    if (args.SaveTilemap) {
        // The encoder's refusals (a map of more than 512 tiles, most often) are asked for before
        // it runs rather than caught from it: the first exception a run throws costs about 2 ms,
        // as long as converting a whole screen.
        std::optional<std::string> failure;
        try {
            CheckNotOverwriting(args.TilemapPath, source);
            failure = TilemapRefusal(tileSet.Tilemap, args.TilemapFormat, extraction.TileOffset);
            if (!failure) {
                SaveTilemapBin(args.TilemapPath, tileSet.Tilemap, tileSet.TilesWide,
                               args.TilemapFormat, extraction.TileOffset);
                PrintProgress("Saved tilemap (%s) to '%s'.\n",
                              CompressionFormatName(args.TilemapFormat), args.TilemapPath.c_str());
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (failure) {
            PrintError("Couldn't save tilemap: %s\n", failure->c_str());
            succeeded = false;
        }
    }

    // The palette file and the palette text show the same colours.
    const std::vector<Color> outputPalette =
        args.Emit16Colours ? PadPaletteTo16(image.Palette) : image.Palette;
    if (args.SavePalette) {
        try {
            CheckNotOverwriting(args.PalettePath, source);
            SavePaletteBin(args.PalettePath, outputPalette, args.PaletteFileFormat);
            PrintProgress("Saved %zu colours to '%s'.\n", outputPalette.size(),
                          args.PalettePath.c_str());
        } catch (const std::exception& error) {
            PrintError("Couldn't save palette: %s\n", error.what());
            succeeded = false;
        }
    }
    if (args.PaletteTextFormat) {
        const auto formatter =
            PaletteTextFormatters[static_cast<std::size_t>(*args.PaletteTextFormat)];
        const std::string text = formatter(outputPalette);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }

    if (!args.SaveTiles && !args.SaveTilemap && !args.SavePalette && !args.PaletteTextFormat) {
        std::fputs("Nothing to save -- pass -savetiles/-savetilemap/-savepalette/-palettetext. "
                   "Try -help.\n",
                   stdout);
    }
    return succeeded ? 0 : 1;
}

// Runs the whole command line and returns the exit status.
int RunCommandLine(int argc, char** argv) {
    // Extraction and the palette steps fail only when memory runs out; end the run cleanly then.
    try {
        const std::optional<ParsedArgs> args = ParseArgs(argc, argv);
        if (!args) {
            return 1;
        }
        if (args->ShowHelp) {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if (args->SourcePath.empty()) {
            PrintError("No source image given.\n");
            std::fputs(UsageText, stderr);
            return 1;
        }
        return RunConversion(*args);
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory -- the run was stopped.\n");
        return 1;
    }
}

} // namespace

int RunCli(int argc, char** argv) {
    // A run makes a few large buffers one after the other (the file, the decoder's pixels, the
    // index image, the tiles).
    KeepFreedMemoryForReuse();
    const int status = RunCommandLine(argc, argv);
    // Palette text redirected into a build file must not be lost silently, for example on a full
    // disk: a failed write to standard output fails the run.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Couldn't write to standard output.\n", stderr);
        return 1;
    }
    return status;
}

} // namespace kestrow
