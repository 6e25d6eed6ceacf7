#include "readback/DrawMetasprites.hpp"

#include "palette/Palette.hpp"

#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

// The tile list index of the tile a sprite shows at the given row of the sprite.
std::size_t TileIndex(const MetaspriteEntry& entry, std::int32_t row, const SpriteTiles& tiles) {
    const std::int32_t top = tiles.Sprite8x16 ? (entry.Tile & 0xFE) : entry.Tile;
    const std::int64_t index = std::int64_t{top} + row / 8 - tiles.FirstTile;
    if (index < 0 || index >= static_cast<std::int64_t>(tiles.Tiles.size())) {
        throw std::runtime_error(
            "An entry shows tile " + std::to_string(top + row / 8) +
            ", which is not among the " + std::to_string(tiles.Tiles.size()) +
            " tiles loaded at tile " + std::to_string(tiles.FirstTile) + ".");
    }
    return static_cast<std::size_t>(index);
}

} // namespace

void DrawMetasprite(IndexedImage& canvas, FramePoint position,
                    const std::vector<MetaspriteEntry>& entries, const SpriteTiles& tiles) {
    const std::int32_t spriteHeight = tiles.Sprite8x16 ? 16 : 8;
    // Last entry first, so that an earlier entry's pixels end up in front.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        for (std::int32_t row = 0; row < spriteHeight; ++row) {
            const Tile& tile = tiles.Tiles[TileIndex(*entry, row, tiles)];
            const std::int32_t y = position.Y + entry->Dy + row;
            if (y < 0 || y >= canvas.Height) {
                continue;
            }
            for (std::int32_t column = 0; column < 8; ++column) {
                const std::int32_t x = position.X + entry->Dx + column;
                // The hardware stores four bits per pixel.
                const std::uint8_t colour =
                    tile.Pixels[static_cast<std::size_t>(8 * (row % 8) + column)] & 0xF;
                if (colour != 0 && x >= 0 && x < canvas.Width) {
                    canvas.Pixels[static_cast<std::size_t>(y) *
                                      static_cast<std::size_t>(canvas.Width) +
                                  static_cast<std::size_t>(x)] = colour;
                }
            }
        }
    }
}

IndexedImage DrawFrame(std::int32_t width, std::int32_t height, FramePoint origin,
                       const std::vector<MetaspriteEntry>& entries, const SpriteTiles& tiles,
                       const std::vector<Color>& palette) {
    IndexedImage frame;
    frame.Width = width;
    frame.Height = height;
    frame.Palette = palette;
    frame.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    DrawMetasprite(frame, origin, entries, tiles);
    return frame;
}

IndexedImage RenderMetaspritePreview(const PreviewLayout& layout,
                                     const std::vector<FramePoint>& origins,
                                     const std::vector<std::vector<MetaspriteEntry>>& tables,
                                     const SpriteTiles& tiles, const std::vector<Color>& palette) {
    IndexedImage preview;
    preview.Width = layout.Width;
    preview.Height = layout.Height;
    preview.Palette = PadPaletteTo16(palette);
    preview.Pixels.assign(
        static_cast<std::size_t>(layout.Width) * static_cast<std::size_t>(layout.Height), 0);
    for (std::size_t f = 0; f < tables.size(); ++f) {
        const FramePoint corner = layout.FrameCorners.at(f);
        DrawMetasprite(preview, {corner.X + origins.at(f).X, corner.Y + origins.at(f).Y},
                       tables[f], tiles);
    }
    return preview;
}

} // namespace kestrow
