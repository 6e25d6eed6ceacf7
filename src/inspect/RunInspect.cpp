// The kestrow-inspect front end: reads the subcommand and its options, calls the core to decode,
// render or measure, and is the only part of the program that prints or picks the exit status.
#include "inspect/RunInspect.hpp"

#include "analysis/FormatSizes.hpp"
#include "base/Files.hpp"
#include "base/FormatCatalogue.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/Messages.hpp"
#include "image/IndexedImage.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/PngWriter.hpp"
#include "readback/Render.hpp"
#include "tiles/TileSet.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {
namespace {

constexpr char UsageText[] =
    "Usage: kestrow-inspect render --tiles FILE -o FILE [options]\n"
    "       kestrow-inspect sizes IMAGE [extraction options]\n"
    "       kestrow-inspect --help\n"
    "\n"
    "render: draws converted data as the video hardware shows it and saves it as a PNG.\n"
    "  --tiles FILE          tile file (required)\n"
    "  --tiles-format F      uncompressed, zx7, aplib, psgaiden, stc0, stc4, 1bpp or 2bpp\n"
    "  --tilemap FILE        tilemap file; without one, every tile is drawn in a sheet\n"
    "  --tilemap-format F    uncompressed, zx7, aplib or stm\n"
    "  --width CELLS         cells per tilemap row (an STM file stores it); without a\n"
    "                        tilemap, tiles per row of the sheet (default 16)\n"
    "  --palette FILE        palette file; without one, colour n is drawn in the grey\n"
    "                        n*17 (0 black, 15 white)\n"
    "  --palette-format F    sms (default) or gg\n"
    "  --tile-offset N       tile number at which the tiles are loaded; a tilemap\n"
    "                        word's tile number minus N is the tile in the file\n"
    "                        (default 0)\n"
    "  --sprite8x16          cells are 8x16: tile N on top, tile N+1 below\n"
    "  -o, --output FILE     PNG file to write (required)\n"
    "  Without a format option, a file's extension names its format as kestrow\n"
    "  names its outputs: bin, zx7, aPLib, psgcompr, stc0compr, stc4compr, 1bpp,\n"
    "  2bpp, stmcompr (any case). Bit 11 of a tilemap word selects colours 16-31\n"
    "  when the palette file holds more than 16. Long options also take\n"
    "  --option=VALUE.\n"
    "\n"
    "sizes: converts IMAGE in memory and lists the size of its tile data and its\n"
    "tilemap in every format, smallest first; a format that can't hold the data is\n"
    "listed with the reason. Extraction options, as for kestrow:\n"
    "  -removedupes / -noremovedupes, -mirror / -nomirror, -sprite8x16,\n"
    "  -spritepalette, -infrontofsprites, -tileoffset N\n"
    "\n"
    "  -h, --help            show this help and exit\n";

// A mistake on the command line, reported like any other error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RenderArgs {
    std::string TilesPath;
    std::string TilesFormatWord;
    std::string TilemapPath;
    std::string TilemapFormatWord;
    std::string WidthText;
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string TileOffsetText;
    std::string OutputPath;
    bool Sprite8x16 = false;
};

struct RenderValueOption {
    std::string_view Name;
    std::string RenderArgs::*Field;
};

constexpr RenderValueOption RenderValueOptions[] = {
    {"--tiles", &RenderArgs::TilesPath},
    {"--tiles-format", &RenderArgs::TilesFormatWord},
    {"--tilemap", &RenderArgs::TilemapPath},
    {"--tilemap-format", &RenderArgs::TilemapFormatWord},
    {"--width", &RenderArgs::WidthText},
    {"--palette", &RenderArgs::PalettePath},
    {"--palette-format", &RenderArgs::PaletteFormatWord},
    {"--tile-offset", &RenderArgs::TileOffsetText},
    {"-o", &RenderArgs::OutputPath},
    {"--output", &RenderArgs::OutputPath},
};

struct SizesArgs {
    std::string ImagePath;
    ExtractionOptions Extraction;
};

bool IsHelp(std::string_view arg) {
    return arg == "-h" || arg == "--help";
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

RenderArgs ParseRenderArgs(const std::vector<std::string>& args) {
    RenderArgs parsed;
    for (std::size_t next = 0; next < args.size();) {
        const std::string arg = args[next++];
        // "--name=value" carries its value; any other option takes the next argument.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        if (name == "--sprite8x16") {
            if (equals != std::string::npos) {
                throw UsageError("--sprite8x16 takes no value.");
            }
            parsed.Sprite8x16 = true;
            continue;
        }
        const RenderValueOption* option = nullptr;
        for (const RenderValueOption& candidate : RenderValueOptions) {
            if (candidate.Name == name) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            throw UsageError(!arg.empty() && arg[0] == '-'
                                 ? "Unknown option " + Quoted(arg) + " for render. Try --help."
                                 : "Unexpected argument " + Quoted(arg) +
                                       " for render: files are given with --tiles, --tilemap, "
                                       "--palette and -o.");
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (next < args.size()) {
            value = args[next++];
        }
        if (value.empty()) {
            throw UsageError(name + " needs a value.");
        }
        parsed.*(option->Field) = value;
    }
    if (parsed.TilesPath.empty()) {
        throw UsageError("render needs a tile file: --tiles FILE.");
    }
    if (parsed.OutputPath.empty()) {
        throw UsageError("render needs a PNG file to write: -o FILE.");
    }
    if (parsed.TilemapPath.empty() && !parsed.TilemapFormatWord.empty()) {
        throw UsageError("--tilemap-format is given without --tilemap.");
    }
    if (parsed.TilemapPath.empty() && !parsed.TileOffsetText.empty()) {
        throw UsageError("--tile-offset applies to a tilemap; none is given with --tilemap.");
    }
    if (parsed.PalettePath.empty() && !parsed.PaletteFormatWord.empty()) {
        throw UsageError("--palette-format is given without --palette.");
    }
    return parsed;
}

SizesArgs ParseSizesArgs(const std::vector<std::string>& args) {
    SizesArgs parsed;
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    const int argc = static_cast<int>(argv.size());
    for (int next = 0; next < argc;) {
        const int taken = ReadExtractionOption(argc, argv.data(), next, parsed.Extraction);
        const std::string arg = args[static_cast<std::size_t>(next)];
        next += std::max(taken, 1);
        if (taken > 0) {
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            throw UsageError("Unknown option " + Quoted(arg) + " for sizes. Try --help.");
        } else if (!parsed.ImagePath.empty()) {
            throw UsageError("sizes takes one image (already have " + Quoted(parsed.ImagePath) +
                             ", also got " + Quoted(arg) + ").");
        } else {
            parsed.ImagePath = arg;
        }
    }
    if (parsed.ImagePath.empty()) {
        throw UsageError("sizes needs an image file.");
    }
    return parsed;
}

// The format named by the option's word, else the one the file's extension names; refuses a
// format that can't hold this kind of data ("tile" or "tilemap").
CompressionFormat ResolveFormat(const std::string& path, const std::string& word,
                                const std::string& optionName, const std::string& kind,
                                bool (*supports)(CompressionFormat)) {
    std::optional<CompressionFormat> format;
    if (!word.empty()) {
        format = ParseCompressionFormat(word);
        if (!format) {
            throw UsageError("Unknown " + kind + " format " + Quoted(word) + " for " + optionName +
                             ".");
        }
    } else {
        format = GuessCompressionFormatFromPath(path);
        if (!format) {
            throw UsageError("Can't tell the format of " + Quoted(path) +
                             " from its extension; give " + optionName + ".");
        }
    }
    if (!supports(*format)) {
        throw UsageError(std::string(CompressionFormatName(*format)) + " doesn't hold " + kind +
                         " data (" + Quoted(path) + ").");
    }
    return *format;
}

// Runs one decoder on a file, naming the file and the format when the data is broken.
template <typename Decode>
auto DecodeFile(const std::string& path, const std::string& formatName, Decode decode) {
    const Bytes file = ReadWholeFile(path);
    try {
        return decode(file);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Couldn't read " + Quoted(path) + " as " + formatName + ": " +
                                 error.what());
    }
}

int RunRender(const std::vector<std::string>& argList) {
    const RenderArgs args = ParseRenderArgs(argList);
    const CompressionFormat tilesFormat = ResolveFormat(args.TilesPath, args.TilesFormatWord,
                                                        "--tiles-format", "tile", SupportsTiles);
    std::optional<CompressionFormat> tilemapFormat;
    if (!args.TilemapPath.empty()) {
        tilemapFormat = ResolveFormat(args.TilemapPath, args.TilemapFormatWord, "--tilemap-format",
                                      "tilemap", SupportsTilemap);
    }
    PaletteFormat paletteFormat = PaletteFormat::Sms;
    if (!args.PaletteFormatWord.empty()) {
        const auto format = ParsePaletteFormat(args.PaletteFormatWord);
        if (!format || *format == PaletteFormat::Cl123) {
            throw UsageError("Unknown palette file format " + Quoted(args.PaletteFormatWord) +
                             " (use sms or gg).");
        }
        paletteFormat = *format;
    }
    std::optional<std::int32_t> width;
    if (!args.WidthText.empty()) {
        width = ParseInteger(args.WidthText);
        if (!width || *width < 1) {
            throw UsageError("--width needs a whole number of cells, at least 1, got " +
                             Quoted(args.WidthText) + ".");
        }
    }
    RenderOptions options;
    options.Sprite8x16 = args.Sprite8x16;
    if (!args.TileOffsetText.empty()) {
        const auto offset = ParseInteger(args.TileOffsetText);
        if (!offset) {
            throw UsageError("--tile-offset needs an integer, got " + Quoted(args.TileOffsetText) +
                             ".");
        }
        options.TileOffset = *offset;
    }

    const std::vector<Tile> tiles =
        DecodeFile(args.TilesPath, CompressionFormatName(tilesFormat),
                   [&](const Bytes& file) { return DecodeTilesBin(file, tilesFormat); });
    const std::vector<Color> palette =
        args.PalettePath.empty()
            ? GreyRamp()
            : DecodeFile(args.PalettePath, paletteFormat == PaletteFormat::Gg ? "gg" : "sms",
                         [&](const Bytes& file) { return DecodePaletteBin(file, paletteFormat); });

    IndexedImage render;
    if (tilemapFormat) {
        const DecodedTilemap tilemap =
            DecodeFile(args.TilemapPath, CompressionFormatName(*tilemapFormat),
                       [&](const Bytes& file) { return DecodeTilemapBin(file, *tilemapFormat); });
        if (tilemap.CellsWide && width && *width != *tilemap.CellsWide) {
            throw UsageError("--width " + std::to_string(*width) + " disagrees with the width " +
                             std::to_string(*tilemap.CellsWide) + " stored in " +
                             Quoted(args.TilemapPath) + ".");
        }
        if (!tilemap.CellsWide && !width) {
            throw UsageError(std::string(CompressionFormatName(*tilemapFormat)) +
                             " tilemaps don't store their width; give --width CELLS.");
        }
        render = RenderTilemap(tiles, tilemap.Entries,
                               tilemap.CellsWide.value_or(width.value_or(0)), palette, options);
    } else {
        render = RenderTileSheet(tiles, width.value_or(16), palette, args.Sprite8x16);
    }
    SavePngRgba(args.OutputPath, render.Width, render.Height, ToRgba(render));
    std::printf("Rendered %zu tile%s as %dx%d pixels to %s.\n", tiles.size(),
                tiles.size() == 1 ? "" : "s", render.Width, render.Height,
                Quoted(args.OutputPath).c_str());
    return 0;
}

void PrintSizeTable(const char* heading, const std::vector<FormatSize>& sizes) {
    std::optional<std::size_t> uncompressed;
    for (const FormatSize& size : sizes) {
        if (size.Format == CompressionFormat::Uncompressed) {
            uncompressed = size.Bytes;
        }
    }
    std::printf("%-14s %9s %7s  %s\n", heading, "Bytes", "Share", "Extension");
    for (const FormatSize& size : sizes) {
        const char* name = CompressionFormatName(size.Format);
        if (!size.Bytes) {
            std::printf("%-14s %9s          %s\n", name, "-", size.Refusal.c_str());
            continue;
        }
        std::string share = "-";
        if (uncompressed && *uncompressed > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f%%",
                          100.0 * static_cast<double>(*size.Bytes) /
                              static_cast<double>(*uncompressed));
            share = text;
        }
        std::printf("%-14s %9zu %7s  .%s\n", name, *size.Bytes, share.c_str(),
                    CompressionFormatFileExtension(size.Format));
    }
}

int RunSizes(const std::vector<std::string>& argList) {
    const SizesArgs args = ParseSizesArgs(argList);
    IndexedImage image;
    try {
        image = LoadImage(args.ImagePath, 16);
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't load " + Quoted(args.ImagePath) + ": " + error.what());
    }
    const ExtractionOptions& extraction = args.Extraction;
    const TileSet tileSet =
        ExtractTiles(image, extraction.RemoveDuplicates, extraction.Mirror, extraction.Sprite8x16,
                     extraction.SpritePalette, extraction.InFrontOfSprites);
    const FormatSizeTable table = MeasureFormatSizes(tileSet, extraction.TileOffset);
    std::printf("%s: %dx%d pixels, %zu unique tile%s, %dx%d tilemap (%s cells).\n\n",
                Quoted(args.ImagePath).c_str(), image.Width, image.Height, tileSet.Tiles.size(),
                tileSet.Tiles.size() == 1 ? "" : "s", tileSet.TilesWide, tileSet.TilesHigh,
                extraction.Sprite8x16 ? "8x16" : "8x8");
    PrintSizeTable("Tiles", table.Tiles);
    std::printf("\n");
    PrintSizeTable("Tilemap", table.Tilemap);
    return 0;
}

} // namespace

int RunInspect(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        for (const std::string& arg : args) {
            if (IsHelp(arg)) {
                std::fputs(UsageText, stdout);
                return 0;
            }
        }
        if (args.empty()) {
            throw UsageError("No subcommand given (render or sizes). Try --help.");
        }
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (args[0] == "render") {
            return RunRender(rest);
        }
        if (args[0] == "sizes") {
            return RunSizes(rest);
        }
        throw UsageError("Unknown subcommand " + Quoted(args[0]) +
                         " (use render or sizes). Try --help.");
    } catch (const std::bad_alloc&) {
        PrintError("kestrow-inspect: Out of memory -- the run was stopped.\n");
    } catch (const std::exception& error) {
        PrintError("kestrow-inspect: %s\n", error.what());
    }
    return 1;
}

} // namespace kestrow
