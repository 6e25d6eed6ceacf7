#pragma once

#include "formats/FormatCatalogue.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// How large a tile or tilemap file would be in one format, or why that format can't hold it.
struct FormatSize {
    CompressionFormat Format = CompressionFormat::Uncompressed;
    kestrow::Encoding Encoding = kestrow::Encoding::Default;
    std::optional<std::size_t> Bytes; // empty when the format refuses the data
    std::string Refusal;              // the reason, when Bytes is empty
};

struct FormatSizeTable {
    std::vector<FormatSize> Tiles;   // every format that takes tile data
    std::vector<FormatSize> Tilemap; // every format that takes tilemap data
};

// Encodes the tile set in every tile and tilemap format, in memory, and a second time by the
// encoder of the smallest stream where a format has one. Each list holds the sizes smallest first
// (ties in catalogue order, the default encoding first), then the refusals in catalogue order. A refusal is
// the encoder's own message, or, for 1bpp and 2bpp, the colours those formats would drop.
FormatSizeTable MeasureFormatSizes(const TileSet& tileSet, std::int32_t tileOffset);

} // namespace kestrow
