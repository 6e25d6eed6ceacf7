#pragma once

// The subcommands of kestrow-inspect: for each, the arguments it reads, the options it adds to
// the command line, and its run, which prints its results and returns the exit status. Mistakes
// are thrown as UsageError or std::runtime_error with complete messages; RunInspect prints them.

#include "frontend/ExtractionOptions.hpp"

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {

// A mistake on the command line, reported like any other error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text in single quotes, as messages show file names and arguments.
std::string Quoted(const std::string& text);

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

} // namespace kestrow
