#pragma once

#include "base/Bytes.hpp"
#include "base/FormatCatalogue.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrow {

// Reading tile and tilemap files back into the records they were made from, so that converted
// data can be looked at again. Every function takes the whole file contents and throws
// std::runtime_error (DecompressError for a broken compressed stream) with a complete message.
// Palette files are read back by DecodePaletteBin (palette/Palette.hpp).

// The tiles a tile file of the given format holds.
std::vector<Tile> DecodeTilesBin(const Bytes& file, CompressionFormat format);

struct DecodedTilemap {
    std::vector<TilemapEntry> Entries;
    std::optional<std::int32_t> CellsWide; // only formats that store the width (STM) know it
};

// The entries a tilemap file of the given format holds, tile numbers as stored.
DecodedTilemap DecodeTilemapBin(const Bytes& file, CompressionFormat format);

} // namespace kestrow
