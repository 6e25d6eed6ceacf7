#pragma once

// The tile data of the homebrew pictures in the shared corpus, as kestrow saves it uncompressed
// with its default options: the inputs the tile codecs meet in real use.

#include "support/CorpusTable.hpp"
#include "support/TileSamples.hpp"
#include "tiles/Conversion.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow::test {

struct CorpusTiles {
    std::string Name; // relative to the homebrew folder
    Bytes Planar;
};

// One entry per picture kestrow converts, in path order; empty without the corpus.
inline std::vector<CorpusTiles> HomebrewTileData() {
    std::vector<CorpusTiles> pictures;
    const std::filesystem::path folder = HomebrewFolder();
    if (!std::filesystem::is_directory(folder)) {
        return pictures;
    }
    for (const std::string& name : CorpusImages(folder)) {
        try {
            const Conversion conversion = ConvertImage((folder / name).string(), {});
            pictures.push_back({name, PlanarOf(conversion.Tiles.Tiles)});
        } catch (const std::runtime_error&) {
            // kestrow refuses it too (more than 16 colours)
        }
    }
    return pictures;
}

} // namespace kestrow::test
