// kestrow-inspect render: reads tile, tilemap and palette files back and draws them into a PNG
// as the video hardware shows them.
#include "base/Bytes.hpp"
#include "base/Console.hpp"
#include "base/Files.hpp"
#include "formats/FormatCatalogue.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/FormatOptions.hpp"
#include "frontend/HelpText.hpp"
#include "frontend/Messages.hpp"
#include "inspect/Commands.hpp"
#include "output/OutputFiles.hpp"
#include "output/PngWriter.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Refuses combinations that can't work before any file is read: no tile file, no output, and
// --tile-offset without --tilemap. RequireFileFor is handed each format option with the file
// option it goes with.
void CheckRenderArgs(const RenderArgs& args) {
    if (args.TilesValues.empty()) {
        throw UsageError("render needs a tile file: --tiles FILE.");
    }
    if (args.OutputPath.empty()) {
        throw UsageError("render needs a PNG file to write: -o FILE.");
    }
    RequireFileFor(args.TilemapFormatWord, "--tilemap-format", args.TilemapPath, "--tilemap");
    // The offset only shifts the tile numbers of tilemap words; a tile sheet is drawn without it.
    if (args.TilemapPath.empty() && !args.TileOffsetText.empty()) {
        throw UsageError("--tile-offset applies to a tilemap; none is given with --tilemap.");
    }
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
}

// The tile files in load order, each in its format: the one after its colon, else the one of
// --tiles-format, else the one its extension names.
std::vector<TileFileSource> ResolveTileFiles(const RenderArgs& args) {
    std::vector<TileFileSource> files;
    for (const std::string& value : args.TilesValues) {
        // A value FILE:F splits into path and format word; a value that is only :F leaves an empty
        // path and is refused.
        const FileAndFormat file = SplitFormatSuffix(value);
        if (file.Path.empty()) {
            throw UsageError("--tiles " + Quoted(value) + " names a format but no file.");
        }
        // Without a word of its own or --tiles-format, the empty word goes to
        // ResolveCompressionFormat with the path, whose extension then decides.
        const std::string& word = file.FormatWord.empty() ? args.TilesFormatWord : file.FormatWord;
        files.push_back({file.Path, ResolveCompressionFormat(file.Path, word, "--tiles-format",
                                                             FormatContents::Tiles)});
    }
    return files;
}

// Refuses a PNG named for another kind of picture, and a PNG that is one of the files read.
void CheckRenderPaths(const RenderArgs& args, const std::vector<TileFileSource>& tileFiles) {
    // The output's extension is checked against PNG first, with "-o" and "the render" given for
    // the message.
    CheckPictureExtension(args.OutputPath, PictureFileFormat::Png, "-o", "the render");
    std::vector<NamedFile> files;
    for (const TileFileSource& tiles : tileFiles) {
        // The label reads "the tile file" for a single file and "a tile file" among several, for
        // the message of a clash.
        files.push_back(
            {tiles.Path, tileFiles.size() == 1 ? "the tile file" : "a tile file", false});
    }
    if (!args.TilemapPath.empty()) {
        files.push_back({args.TilemapPath, "the tilemap", false});
    }
    if (!args.PalettePath.empty()) {
        files.push_back({args.PalettePath, "the palette file", false});
    }
    // The output goes in last and is the only entry marked true; CheckNoFileTwice compares all the
    // paths together.
    files.push_back({args.OutputPath, "the PNG to write", true});
    CheckNoFileTwice(files);
}

// What a map that names tiles past the end of the tile files may lack: tiles loaded before them.
std::string DescribeMissingTiles(const RenderArgs& args, const std::vector<TileFileSource>& files,
                                 const std::vector<std::size_t>& tilesPerFile) {
    // One tile file: the hint shows the user's own --tiles value with a base file put before it.
    if (files.size() == 1) {
        return "If other tiles are loaded before these (a font, the base tiles of kestrow-bank), "
               "give their file first: --tiles BASE --tiles " +
               args.TilesValues.front() + ".";
    }
    // Several files: each is named with its tile count, so that with 96 tiles in the first and 200
    // in the second the user can see the second's tiles start at 96.
    std::vector<std::string> counts;
    for (std::size_t k = 0; k < files.size(); ++k) {
        counts.push_back(Quoted(files[k].Path) + " (" + std::to_string(tilesPerFile[k]) + ")");
    }
    return "The tiles are those of " + JoinList(counts, "and") +
           ", in this order; if other tiles are loaded before them, give their file first with "
           "--tiles.";
}

} // namespace

// Every value is stored in args as text or a flag; RunRender checks and converts them, so the
// parser rejects none of these values.
void AddRenderOptions(CLI::App& render, RenderArgs& args) {
    // One value per --tiles, no extra words after it, and every repeat kept: TilesValues holds the
    // files in command-line order, which is the load order.
    render
        .add_option("--tiles", args.TilesValues,
                    "tile file (required); repeated, the files are loaded one\n"
                    "after the other, as video memory holds them. FILE:F gives\n"
                    "the file's own format")
        ->type_name("FILE[:F]")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    render
        .add_option("--tiles-format", args.TilesFormatWord,
                    WrapText("the format of every tile file without :F: " +
                                 ListFormatWords(FormatContents::Tiles, "or"),
                             56, 0))
        ->type_name("F");
    render
        .add_option("--tilemap", args.TilemapPath,
                    "tilemap file; without one, every tile is drawn in a sheet")
        ->type_name("FILE");
    render
        .add_option("--tilemap-format", args.TilemapFormatWord,
                    ListFormatWords(FormatContents::Tilemap, "or"))
        ->type_name("F");
    render
        .add_option("--width", args.WidthText,
                    "cells per tilemap row (an STM file stores it); without a\n"
                    "tilemap, tiles per row of the sheet (default 16)")
        ->type_name("CELLS");
    render
        .add_option("--palette", args.PalettePath,
                    "palette file; without one, colour n is drawn in the grey\n"
                    "n*17 (0 black, 15 white)")
        ->type_name("FILE");
    render
        .add_option("--palette-format", args.PaletteFormatWord,
                    std::string(ConsoleWord(Console::MasterSystem)) + " (default) or " +
                        ConsoleWord(Console::GameGear))
        ->type_name("F");
    render
        .add_option("--tile-offset", args.TileOffsetText,
                    "tile number at which the tiles are loaded; a tilemap\n"
                    "word's tile number minus N is the tile in the file\n"
                    "(default 0)")
        ->type_name("N");
    render.add_flag("--sprite8x16", args.Sprite8x16,
                    "cells are 8x16: tile N on top, tile N+1 below");
    render.add_flag("--indexed", args.Indexed,
                    "write an indexed PNG: its palette is the console palette in\n"
                    "its order (the palette file's colours, else the greys), and\n"
                    "each pixel is its colour index, for a paint program");
    render.add_flag("--transparent", args.Transparent,
                    "colour 0 is transparent, as in sprites (and colour 16 with\n"
                    "a palette of more than 16): a tRNS chunk with --indexed,\n"
                    "alpha 0 otherwise");
    render.add_option("-o,--output", args.OutputPath, "PNG file to write (required)")
        ->type_name("FILE");
    // The footer's lists of extensions and console words come from the format catalogue and the
    // console names, so they follow those rather than fixed text.
    render.footer(
        WrapText("Without a format (FILE:F, or a format option), a file's extension names its "
                 "format as kestrow names its outputs: " +
                     ListFormatExtensions() +
                     " (any case). Tile files given one after the other are drawn as one list: "
                     "--tiles font.bin --tiles screens.zx7 draws a map made with kestrow-bank "
                     "--base-tiles font.bin. Bit 11 of a tilemap word selects colours 16-31 when "
                     "the palette file holds more than 16. A palette file that looks like the "
                     "other console's gets a warning: read as " +
                     ConsoleWord(Console::MasterSystem) + ", bytes with bits 6-7 set; read as " +
                     ConsoleWord(Console::GameGear) +
                     ", words with bits 12-15 set, or only words that hold a " +
                     ConsoleName(Console::MasterSystem) +
                     " colour byte. Any file may be a pipe or /dev/stdin. Long options also take "
                     "--option=VALUE.",
                 78, 0));
}

// Option words and numbers are checked first, then the paths, before any file is read; the tiles,
// the palette and the tilemap follow, then the drawing and the PNG.
int RunRender(const RenderArgs& args) {
    CheckRenderArgs(args);
    const std::vector<TileFileSource> tileFiles = ResolveTileFiles(args);
    std::optional<CompressionFormat> tilemapFormat;
    if (!args.TilemapPath.empty()) {
        tilemapFormat = ResolveCompressionFormat(args.TilemapPath, args.TilemapFormatWord,
                                                 "--tilemap-format", FormatContents::Tilemap);
    }
    // The palette format is resolved even without --palette; it is used only when a palette file
    // is read.
    const PaletteFormat paletteFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    std::optional<std::int32_t> width;
    if (!args.WidthText.empty()) {
        width = ParseInteger(args.WidthText);
        // Zero, negatives and text ParseInteger can't read are refused.
        if (!width || *width < 1) {
            throw UsageError("--width needs a whole number of cells, at least 1, got " +
                             Quoted(args.WidthText) + ".");
        }
    }
    ExtractionOptions options;
    options.Sprite8x16 = args.Sprite8x16;
    // Any integer is taken, negative ones included; only RenderTilemap gets the offset,
    // RenderTileSheet does not.
    if (!args.TileOffsetText.empty()) {
        const auto offset = ParseInteger(args.TileOffsetText);
        if (!offset) {
            throw UsageError("--tile-offset needs an integer, got " + Quoted(args.TileOffsetText) +
                             ".");
        }
        options.TileOffset = *offset;
    }

    // Paths are compared only after every format word has resolved, so a bad word is reported
    // before a clash of paths.
    CheckRenderPaths(args, tileFiles);

    std::vector<Tile> tiles;
    std::vector<std::size_t> tilesPerFile;
    // The files' tiles are joined in order, as video memory holds them; tilesPerFile keeps each
    // count for DescribeMissingTiles.
    for (const TileFileSource& file : tileFiles) {
        const std::vector<Tile> more = ReadTilesFile(file.Path, file.Format);
        tilesPerFile.push_back(more.size());
        tiles.insert(tiles.end(), more.begin(), more.end());
    }
    std::vector<Color> palette = GreyRamp();
    if (!args.PalettePath.empty()) {
        const Bytes paletteFile = ReadWholeFile(args.PalettePath);
        // The doubt is only printed as a warning; the file is still decoded in the format asked
        // for.
        if (const std::optional<std::string> doubt =
                DescribeForeignPaletteFile(paletteFile, args.PalettePath, paletteFormat)) {
            PrintError("%s: warning: %s\n", ProgramName, doubt->c_str());
        }
        palette = DecodePaletteFile(args.PalettePath, paletteFile, paletteFormat);
    }

    IndexedImage render;
    if (tilemapFormat) {
        const DecodedTilemap tilemap = ReadTilemapFile(args.TilemapPath, *tilemapFormat);
        // When the file stores a width, --width may only repeat it; when it stores none, --width
        // is required. So the 0 of value_or below is never used.
        if (tilemap.CellsWide && width && *width != *tilemap.CellsWide) {
            throw UsageError("--width " + std::to_string(*width) + " disagrees with the width " +
                             std::to_string(*tilemap.CellsWide) + " stored in " +
                             Quoted(args.TilemapPath) + ".");
        }
        if (!tilemap.CellsWide && !width) {
            throw UsageError(std::string(CompressionFormatName(*tilemapFormat)) +
                             " tilemaps don't store their width; give --width CELLS.");
        }
        try {
            render = RenderTilemap(tiles, tilemap.Entries,
                                   tilemap.CellsWide.value_or(width.value_or(0)), palette, options);
        } catch (const std::runtime_error& error) {
            // A map saved with a tile offset names tiles past the file unless told the offset.
            const std::optional<std::int32_t> offset =
                FindFittingTileOffset(tilemap.Entries, tiles.size(), options);
            // With no fitting offset, a map naming tiles past the list gets the hint of
            // DescribeMissingTiles; with neither, the error is rethrown as it was; with an offset,
            // the message suggests giving it as --tile-offset.
            if (!offset && NamesTilesPastTheList(tilemap.Entries, tiles.size(), options)) {
                throw std::runtime_error(std::string(error.what()) + " " +
                                         DescribeMissingTiles(args, tileFiles, tilesPerFile));
            }
            if (!offset) {
                // A bare throw keeps the original exception, its type and message, when no hint
                // applies.
                throw;
            }
            const std::string first = std::to_string(*offset);
            throw std::runtime_error(std::string(error.what()) +
                                     " Every tile number in the map is " + first +
                                     " or more: if the tiles are loaded at tile " + first +
                                     ", give --tile-offset " + first + ".");
        }
    } else {
        // Without a tilemap the tiles are laid out 16 per row unless --width says otherwise, and
        // --tile-offset can't have been given.
        render = RenderTileSheet(tiles, width.value_or(16), palette, args.Sprite8x16);
    }
    const std::string rendered = "Rendered " + CountOf(tiles.size(), "tile") + " as " +
                                 std::to_string(render.Width) + "x" +
                                 std::to_string(render.Height) + " pixels";
    // --indexed writes the palette and the pixels' indices and returns here; otherwise the render
    // is expanded to RGBA below.
    if (args.Indexed) {
        // The palette written, and counted in the message, is the one KeepLoadedColours returns
        // for the render and the loaded palette's size.
        const IndexedImage picture = KeepLoadedColours(render, palette.size());
        SavePngIndexed(args.OutputPath, picture,
                       args.Transparent ? ColourZeroTransparent(picture.Palette.size())
                                        : std::vector<std::uint8_t>());
        std::printf("%s, indexed in %s, to %s.\n", rendered.c_str(),
                    CountOf(picture.Palette.size(), "colour").c_str(),
                    Quoted(args.OutputPath).c_str());
        return 0;
    }
    SavePngRgba(args.OutputPath, render.Width, render.Height,
                ToRgba(render, args.Transparent ? ColourZeroTransparent(render.Palette.size())
                                                : std::vector<std::uint8_t>()));
    std::printf("%s to %s.\n", rendered.c_str(), Quoted(args.OutputPath).c_str());
    return 0;
}

} // namespace kestrow
