#pragma once

#include "cli/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Reading tile, tilemap and palette files back into the records they were made from, so that
// converted data can be looked at again. Every function takes the whole file contents and throws
// std::runtime_error (DecompressError for a broken compressed stream) with a complete message.

// Tiles from flat planar records, 32 bytes each; the size must be whole tiles.
std::vector<Tile> UnpackTilesPlanar(const std::vector<std::uint8_t>& planar);

// Entries from little-endian name-table words: tile number (9 bits), the flips, the sprite
// palette and priority bits; bits 13-15 are ignored. The size must be whole words.
std::vector<TilemapEntry> UnpackTilemapWords(const std::vector<std::uint8_t>& words);

// The tiles a tile file of the given format holds.
std::vector<Tile> DecodeTilesBin(const std::vector<std::uint8_t>& file, CompressionFormat format);

struct DecodedTilemap {
    std::vector<TilemapEntry> Entries;
    std::optional<std::int32_t> CellsWide; // only formats that store the width (STM) know it
};

// The entries a tilemap file of the given format holds, tile numbers as stored.
DecodedTilemap DecodeTilemapBin(const std::vector<std::uint8_t>& file, CompressionFormat format);

// The colours a palette file sets, as the console shows them: a Master System channel level l
// (0-3) is l * 85, a Game Gear channel n (0-15) is n * 17.
std::vector<Color> DecodePaletteBin(const std::vector<std::uint8_t>& file, PaletteFormat format);

// The format whose file extension the path ends with (case-insensitive; "bin" is
// uncompressed), or nothing for an unknown or missing extension.
std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path);

} // namespace kestrow
