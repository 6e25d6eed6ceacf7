#pragma once

#include "base/Bytes.hpp"
#include "formats/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"
#include "palette/Palette.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Reading tile, tilemap and palette files back into the records they were made from, so that
// converted data can be looked at again, through the decoders of the format catalogue.

// A tile file and the format it is read in.
struct TileFileSource {
    std::string Path;
    CompressionFormat Format = CompressionFormat::Uncompressed;
};

// The tiles a tile file of the given format holds. Throws std::runtime_error (DecompressError
// for a broken stream) with a complete message.
std::vector<Tile> DecodeTilesBin(const Bytes& file, CompressionFormat format);

struct DecodedTilemap {
    std::vector<TilemapEntry> Entries;
    std::optional<std::int32_t> CellsWide; // only formats that store the width (STM) know it
};

// The entries a tilemap file of the given format holds, tile numbers as stored.
DecodedTilemap DecodeTilemapBin(const Bytes& file, CompressionFormat format);

// The same for the file at `path`: reads it and decodes it. A broken file is refused with
// "Couldn't read 'PATH' as FORMAT: reason".
std::vector<Tile> ReadTilesFile(const std::string& path, CompressionFormat format);
DecodedTilemap ReadTilemapFile(const std::string& path, CompressionFormat format);
// The colours of a palette file's contents `file`, read from `path` (DecodePaletteBin, with the
// file named in the message when it is broken).
std::vector<Color> DecodePaletteFile(const std::string& path, const Bytes& file,
                                     PaletteFormat format);

} // namespace kestrow
