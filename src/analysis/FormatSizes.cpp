#include "analysis/FormatSizes.hpp"

#include "output/Savers.hpp"

#include <algorithm>
#include <stdexcept>

namespace kestrow {
namespace {

constexpr std::int32_t FormatCount = 9;

// The highest colour the tile data stores: only the low four bits of an index are kept.
int HighestStoredColour(const std::vector<Tile>& tiles) {
    int highest = 0;
    for (const Tile& tile : tiles) {
        for (const std::uint8_t index : tile.Pixels) {
            highest = std::max(highest, index & 0xF);
        }
    }
    return highest;
}

// 1bpp and 2bpp write any tiles but keep only the low one or two bits of every colour, so
// for tiles using more colours they don't hold the data.
std::optional<std::string> ColourLoss(CompressionFormat format, int highestColour) {
    const int kept = format == CompressionFormat::Raw1Bpp   ? 1
                     : format == CompressionFormat::Raw2Bpp ? 3
                                                            : 15;
    if (highestColour <= kept) {
        return std::nullopt;
    }
    return std::string(CompressionFormatName(format)) + " keeps colours 0-" + std::to_string(kept) +
           " only; the tiles use colours up to " + std::to_string(highestColour) + ".";
}

template <typename Encode>
FormatSize Measure(CompressionFormat format, Encode encode) {
    FormatSize size;
    size.Format = format;
    try {
        size.Bytes = encode(format).size();
    } catch (const std::runtime_error& error) {
        size.Refusal = error.what();
    }
    return size;
}

void SortSmallestFirst(std::vector<FormatSize>& sizes) {
    std::stable_sort(sizes.begin(), sizes.end(), [](const FormatSize& a, const FormatSize& b) {
        if (a.Bytes.has_value() != b.Bytes.has_value()) {
            return a.Bytes.has_value();
        }
        return a.Bytes.has_value() && *a.Bytes < *b.Bytes;
    });
}

} // namespace

FormatSizeTable MeasureFormatSizes(const TileSet& tileSet, std::int32_t tileOffset) {
    FormatSizeTable table;
    const int highestColour = HighestStoredColour(tileSet.Tiles);
    for (std::int32_t value = 0; value < FormatCount; ++value) {
        const auto format = static_cast<CompressionFormat>(value);
        if (SupportsTiles(format)) {
            if (const auto loss = ColourLoss(format, highestColour)) {
                table.Tiles.push_back(FormatSize{format, std::nullopt, *loss});
            } else {
                table.Tiles.push_back(Measure(
                    format, [&](CompressionFormat f) { return EncodeTilesBin(tileSet.Tiles, f); }));
            }
        }
        if (SupportsTilemap(format)) {
            table.Tilemap.push_back(Measure(format, [&](CompressionFormat f) {
                return EncodeTilemapBin(tileSet.Tilemap, tileSet.TilesWide, f, tileOffset);
            }));
        }
    }
    SortSmallestFirst(table.Tiles);
    SortSmallestFirst(table.Tilemap);
    return table;
}

} // namespace kestrow
