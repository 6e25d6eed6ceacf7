/*
 * Draws metasprite frame tables onto indexed images. DrawMetasprite walks the entries from last to
 * first, so earlier entries are painted over later ones. For each row of each sprite it finds the
 * tile through TileIndex and writes the tile's non-zero pixels, skipping rows and columns that
 * fall off the canvas. DrawFrame makes a canvas of entry 0 with the given palette and draws one
 * table onto it.
 */
#include "readback/DrawMetasprites.hpp"

#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

// The tile list index of the tile a sprite shows at the given row of the sprite.
std::size_t TileIndex(const MetaspriteEntry& entry, std::int32_t row, const SpriteTiles& tiles) {
    // In 8x16 mode bit 0 is cleared, so an entry naming tile 5 draws tiles 4 and 5. row / 8 then
    // picks the upper or lower tile: row 11 gives 4 + 1 = 5.
    const std::int32_t top = tiles.Sprite8x16 ? (entry.Tile & 0xFE) : entry.Tile;
    // The index is computed in 64 bits, so a tile number below FirstTile gives a negative index
    // that is refused instead of a wrapped one.
    const std::int64_t index = std::int64_t{top} + row / 8 - tiles.FirstTile;
    if (index < 0 || index >= static_cast<std::int64_t>(tiles.Tiles.size())) {
        throw std::runtime_error("An entry shows tile " + std::to_string(top + row / 8) +
                                 ", which is not among the " + std::to_string(tiles.Tiles.size()) +
                                 " tiles loaded at tile " + std::to_string(tiles.FirstTile) + ".");
    }
    return static_cast<std::size_t>(index);
}

} // namespace

void DrawMetasprite(IndexedImage& canvas, std::int32_t x, std::int32_t y,
                    const std::vector<MetaspriteEntry>& entries, const SpriteTiles& tiles) {
    const std::int32_t spriteHeight = tiles.Sprite8x16 ? 16 : 8;
    // Last entry first, so that an earlier entry's pixels end up in front.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        for (std::int32_t row = 0; row < spriteHeight; ++row) {
            // The tile is looked up before the row is clipped, so an entry naming a missing tile
            // throws even when it lies wholly off the canvas.
            const Tile& tile = tiles.Tiles[TileIndex(*entry, row, tiles)];
            const std::int32_t top = y + entry->Dy + row;
            if (top < 0 || top >= canvas.Height) {
                continue;
            }
            for (std::int32_t column = 0; column < 8; ++column) {
                const std::int32_t left = x + entry->Dx + column;
                // The hardware stores four bits per pixel.
                const std::uint8_t colour =
                    tile.Pixels[static_cast<std::size_t>(8 * (row % 8) + column)] & 0xF;
                if (colour != 0 && left >= 0 && left < canvas.Width) {
                    canvas.Pixels[static_cast<std::size_t>(top) *
                                      static_cast<std::size_t>(canvas.Width) +
                                  static_cast<std::size_t>(left)] = colour;
                }
            }
        }
    }
}

IndexedImage DrawFrame(std::int32_t width, std::int32_t height, std::int32_t originX,
                       std::int32_t originY, const std::vector<MetaspriteEntry>& entries,
                       const SpriteTiles& tiles, const std::vector<Color>& palette) {
    IndexedImage frame;
    frame.Width = width;
    frame.Height = height;
    frame.Palette = palette;
    // The size is multiplied as std::size_t, and the fill of 0 is what an area with no opaque
    // sprite pixel keeps.
    frame.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    DrawMetasprite(frame, originX, originY, entries, tiles);
    return frame;
}

} // namespace kestrow
