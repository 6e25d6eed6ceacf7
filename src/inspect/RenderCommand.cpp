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

void CheckRenderArgs(const RenderArgs& args) {
    if (args.TilesPath.empty()) {
        throw UsageError("render needs a tile file: --tiles FILE.");
    }
    if (args.OutputPath.empty()) {
        throw UsageError("render needs a PNG file to write: -o FILE.");
    }
    RequireFileFor(args.TilemapFormatWord, "--tilemap-format", args.TilemapPath, "--tilemap");
    if (args.TilemapPath.empty() && !args.TileOffsetText.empty()) {
        throw UsageError("--tile-offset applies to a tilemap; none is given with --tilemap.");
    }
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
}

} // namespace

void AddRenderOptions(CLI::App& render, RenderArgs& args) {
    render.add_option("--tiles", args.TilesPath, "tile file (required)")->type_name("FILE");
    render
        .add_option("--tiles-format", args.TilesFormatWord,
                    WrapText(ListFormatWords(FormatContents::Tiles, "or"), 56, 0))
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
    render.add_option("-o,--output", args.OutputPath, "PNG file to write (required)")
        ->type_name("FILE");
    render.footer(WrapText("Without a format option, a file's extension names its format as "
                           "kestrow names its outputs: " +
                               ListFormatExtensions() +
                               " (any case). Bit 11 of a tilemap word selects colours 16-31 when "
                               "the palette file holds more than 16. A palette read as " +
                               ConsoleWord(Console::MasterSystem) +
                               " with bytes of bits 6-7 set (a Game Gear file, probably) gets a "
                               "warning. Long options also take --option=VALUE.",
                           78, 0));
}

int RunRender(const RenderArgs& args) {
    CheckRenderArgs(args);
    const CompressionFormat tilesFormat = ResolveCompressionFormat(
        args.TilesPath, args.TilesFormatWord, "--tiles-format", FormatContents::Tiles);
    std::optional<CompressionFormat> tilemapFormat;
    if (!args.TilemapPath.empty()) {
        tilemapFormat = ResolveCompressionFormat(args.TilemapPath, args.TilemapFormatWord,
                                                 "--tilemap-format", FormatContents::Tilemap);
    }
    const PaletteFormat paletteFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    std::optional<std::int32_t> width;
    if (!args.WidthText.empty()) {
        width = ParseInteger(args.WidthText);
        if (!width || *width < 1) {
            throw UsageError("--width needs a whole number of cells, at least 1, got " +
                             Quoted(args.WidthText) + ".");
        }
    }
    ExtractionOptions options;
    options.Sprite8x16 = args.Sprite8x16;
    if (!args.TileOffsetText.empty()) {
        const auto offset = ParseInteger(args.TileOffsetText);
        if (!offset) {
            throw UsageError("--tile-offset needs an integer, got " + Quoted(args.TileOffsetText) +
                             ".");
        }
        options.TileOffset = *offset;
    }

    const std::vector<Tile> tiles = ReadTilesFile(args.TilesPath, tilesFormat);
    std::vector<Color> palette = GreyRamp();
    if (!args.PalettePath.empty()) {
        const Bytes paletteFile = ReadWholeFile(args.PalettePath);
        const std::optional<std::size_t> foreign = FindNonSmsColourByte(paletteFile);
        if (paletteFormat == PaletteFormat::Sms && foreign) {
            PrintError("%s: warning: byte %zu of %s is $%02X, which is no %s colour (bits 6-7 "
                       "are set): the file looks like a %s palette; give --palette-format %s.\n",
                       ProgramName, *foreign, Quoted(args.PalettePath).c_str(),
                       static_cast<unsigned>(paletteFile[*foreign]),
                       ConsoleName(Console::MasterSystem), ConsoleName(Console::GameGear),
                       ConsoleWord(Console::GameGear));
        }
        palette = DecodePaletteFile(args.PalettePath, paletteFile, paletteFormat);
    }

    IndexedImage render;
    if (tilemapFormat) {
        const DecodedTilemap tilemap = ReadTilemapFile(args.TilemapPath, *tilemapFormat);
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
            if (!offset) {
                throw;
            }
            const std::string first = std::to_string(*offset);
            throw std::runtime_error(std::string(error.what()) +
                                     " Every tile number in the map is " + first +
                                     " or more: if the tiles are loaded at tile " + first +
                                     ", give --tile-offset " + first + ".");
        }
    } else {
        render = RenderTileSheet(tiles, width.value_or(16), palette, args.Sprite8x16);
    }
    SavePngRgba(args.OutputPath, render.Width, render.Height, ToRgba(render));
    std::printf("Rendered %zu tile%s as %dx%d pixels to %s.\n", tiles.size(),
                tiles.size() == 1 ? "" : "s", render.Width, render.Height,
                Quoted(args.OutputPath).c_str());
    return 0;
}

} // namespace kestrow
