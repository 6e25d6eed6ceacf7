#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/FormatCatalogue.hpp"
#include "tiles/TileSet.hpp"

namespace kestrow {

// Encode the tiles (or the tilemap, after the tile offset) in the given format and write the
// complete file in one piece. Every refusal happens before the file is opened. Throws
// std::runtime_error with a complete message.
void SaveTilesBin(const std::string& path, const std::vector<Tile>& tiles,
                  CompressionFormat format);
void SaveTilemapBin(const std::string& path, const std::vector<TilemapEntry>& tilemap,
                    std::int32_t tilesWide, CompressionFormat format, std::int32_t tileOffset);

} // namespace kestrow
