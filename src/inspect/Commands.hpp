#pragma once

// The subcommands of kestrow-inspect: for each, the arguments it reads, the options it adds to
// the command line, and its run, which prints its results and returns the exit status. Mistakes
// are thrown as UsageError or std::runtime_error with complete messages; RunInspect prints them.

#include "base/Text.hpp"
#include "frontend/ExtractionOptions.hpp"

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {

inline constexpr char ProgramName[] = "kestrow-inspect";

struct RenderArgs {
    std::vector<std::string> TilesValues; // FILE or FILE:FORMAT each, in load order
    std::string TilesFormatWord;
    std::string TilemapPath;
    std::string TilemapFormatWord;
    std::string WidthText;
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string TileOffsetText;
    std::string OutputPath;
    bool Sprite8x16 = false;
    bool Indexed = false;     // an indexed PNG of the console palette, each pixel its index
    bool Transparent = false; // colour 0 of each palette half transparent
};

// render: draws tile, tilemap and palette files as the console shows them, into a PNG.
void AddRenderOptions(CLI::App& render, RenderArgs& args);
int RunRender(const RenderArgs& args);

struct SizesArgs {
    std::vector<std::string> ImagePaths; // one, once the arguments are checked
    ExtractionOptions Extraction;
};

// sizes: the size of an image's tile and tilemap files in every format.
void AddSizesOptions(CLI::App& sizes, SizesArgs& args);
int RunSizes(const SizesArgs& args);

struct CheckArgs {
    std::vector<std::string> ImagePaths; // one, once the arguments are checked
    ExtractionOptions Extraction;
    std::string ConsoleWord;
    std::string MaxTilesText;
    std::string TilemapFormatWord;
    bool WarningsAreErrors = false;
};

// check: what will go wrong on the console with an image converted as kestrow converts it.
void AddCheckOptions(CLI::App& check, CheckArgs& args);
int RunCheck(const CheckArgs& args);

} // namespace kestrow
