#pragma once

#include "output/OutputFiles.hpp"
#include "quantise/PreparePicture.hpp"

#include <string>
#include <vector>

namespace kestrow {

// kestrow-prepare's files: each picture's BMP and preview, named from patterns in which {name}
// stands for the picture's file name, and the palette file, all checked before any is read and
// made in memory before any is written.

// What a run reads and writes, settled before any file is opened.
struct PreparePaths {
    std::vector<std::string> Inputs;
    std::string PaletteFile;             // read; empty when none is given
    std::vector<std::string> Bmps;       // one per input
    std::vector<std::string> Previews;   // one per input, or none
    std::string SavedPalette;            // written; empty when none is asked for
};

// The paths of a run from its patterns (ExpandPatternForInputs: with several inputs, each
// pattern must hold {name}); an empty preview pattern writes no previews. Throws
// std::runtime_error naming the option.
PreparePaths PlanPreparePaths(const std::vector<std::string>& inputs,
                              const std::string& outputPattern, const std::string& previewPattern,
                              const std::string& paletteFile, const std::string& savedPalette);

// Refuses outputs named for another kind of picture than they get, a saved palette of a format
// kestrow doesn't write, and any file written twice or over a file read, under any name
// (CheckNoFileTwice). Throws std::runtime_error.
void CheckPreparePaths(const PreparePaths& paths);

// Every file the run writes, in the order it writes them: each picture's preview before its BMP
// (4-bit, or 8-bit for a palette of 32 entries), then the palette file, whose report line says
// what it holds. Throws std::runtime_error when a file can't be made.
std::vector<OutputFile> MakePrepareOutputs(const PreparePaths& paths, const PreparedSet& set,
                                           Console target);

} // namespace kestrow
