#pragma once

#include "base/Bytes.hpp"
#include "formats/FormatCatalogue.hpp"
#include "palette/Palette.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// The complete contents of a tile file (or of a tilemap file, after the tile offset) in the
// given format, by its default encoder or, with Encoding::Smallest, by its encoder of the
// smallest stream where it has one. Throws std::runtime_error when the format cannot hold the
// data, the offset leaves the 9-bit range or the encoder refuses the input.
std::vector<std::uint8_t> EncodeTilesBin(const std::vector<Tile>& tiles, CompressionFormat format,
                                         Encoding encoding = Encoding::Default);
std::vector<std::uint8_t> EncodeTilemapBin(const std::vector<TilemapEntry>& tilemap,
                                           std::int32_t tilesWide, CompressionFormat format,
                                           std::int32_t tileOffset,
                                           Encoding encoding = Encoding::Default);

// Why EncodeTilemapBin would refuse the tilemap before encoding it (the format holds no tilemaps,
// or the offset moves a tile index out of the 9-bit range), in its words; none when it would not.
std::optional<std::string> TilemapRefusal(const std::vector<TilemapEntry>& tilemap,
                                          CompressionFormat format, std::int32_t tileOffset);

// Encode the tiles (or the tilemap, after the tile offset) in the given format and write the
// complete file in one piece. Every refusal happens before the file is opened. Throws
// std::runtime_error with a complete message.
void SaveTilesBin(const std::string& path, const std::vector<Tile>& tiles,
                  CompressionFormat format);
void SaveTilemapBin(const std::string& path, const std::vector<TilemapEntry>& tilemap,
                    std::int32_t tilesWide, CompressionFormat format, std::int32_t tileOffset);
// Writes EncodePaletteBin's bytes (palette/Palette.hpp) as the whole file. Throws
// std::runtime_error for Cl123, which has no file form, or when the file can't be written.
void SavePaletteBin(const std::string& path, const std::vector<Color>& palette,
                    PaletteFormat format);

} // namespace kestrow
