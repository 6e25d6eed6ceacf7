#include "analysis/FormatSizes.hpp"

#include "output/Savers.hpp"

#include <algorithm>
#include <stdexcept>

namespace kestrow {
namespace {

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

// A format that keeps fewer bitplanes (1bpp, 2bpp) writes any tiles but keeps only the low bits
// of every colour, so for tiles using more colours it doesn't hold the data.
std::optional<std::string> ColourLoss(const CompressionFormatInfo& format, int highestColour) {
    const int kept = (1 << format.Tiles.Bitplanes) - 1;
    if (highestColour <= kept) {
        return std::nullopt;
    }
    return std::string(format.Name) + " keeps colours 0-" + std::to_string(kept) +
           " only; the tiles use colours up to " + std::to_string(highestColour) + ".";
}

// The size of the data encoded by `encode(encoding)`, or the encoder's refusal.
template <typename Encode>
FormatSize Measure(CompressionFormat format, Encoding encoding, Encode encode) {
    FormatSize size;
    size.Format = format;
    size.Encoding = encoding;
    try {
        size.Bytes = encode(encoding).size();
    } catch (const std::runtime_error& error) {
        size.Refusal = error.what();
    }
    return size;
}

// The default encoding's size, then the smallest encoding's where the format has one and the
// default took the data.
template <typename Encode>
void MeasureEncodings(std::vector<FormatSize>& sizes, CompressionFormat format,
                      FormatContents contents, Encode encode) {
    sizes.push_back(Measure(format, Encoding::Default, encode));
    if (sizes.back().Bytes && HasSmallestEncoding(format, contents)) {
        sizes.push_back(Measure(format, Encoding::Smallest, encode));
    }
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
    for (const CompressionFormatInfo& row : CompressionFormatTable()) {
        const CompressionFormat format = row.Format;
        if (SupportsTiles(format)) {
            if (const auto loss = ColourLoss(row, highestColour)) {
                table.Tiles.push_back(FormatSize{format, Encoding::Default, std::nullopt, *loss});
            } else {
                MeasureEncodings(table.Tiles, format, FormatContents::Tiles, [&](Encoding e) {
                    return EncodeTilesBin(tileSet.Tiles, format, e);
                });
            }
        }
        if (SupportsTilemap(format)) {
            MeasureEncodings(table.Tilemap, format, FormatContents::Tilemap, [&](Encoding e) {
                return EncodeTilemapBin(tileSet.Tilemap, tileSet.TilesWide, format, tileOffset, e);
            });
        }
    }
    SortSmallestFirst(table.Tiles);
    SortSmallestFirst(table.Tilemap);
    return table;
}

} // namespace kestrow
