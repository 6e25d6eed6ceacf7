#pragma once

#include "image/IndexedImage.hpp"
#include "tiles/Metasprite.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <vector>

namespace kestrow {

// Drawing frame tables back the way the console shows them after the library's metasprite call:
// each entry's sprite at the drawing position plus its signed dx and dy, showing tile N (with
// N + 1 below it for 8x16 sprites, bit 0 of N ignored, as the hardware does); colour 0 is
// transparent, and where two sprites overlap the earlier entry is in front.

// Where the sprite tiles are: the tile file's tiles, loaded at tile FirstTile of the sprite half.
struct SpriteTiles {
    std::vector<Tile> Tiles;
    std::int32_t FirstTile = 0;
    bool Sprite8x16 = false;
};

// Draws the table with its drawing position at pixel (x, y) of the canvas; only the sprites'
// opaque pixels change it, and pixels past its edges are left out. Throws std::runtime_error
// when an entry names a tile the tile file does not hold.
void DrawMetasprite(IndexedImage& canvas, std::int32_t x, std::int32_t y,
                    const std::vector<MetaspriteEntry>& entries, const SpriteTiles& tiles);

// The frame a table draws, cut to width x height pixels with the drawing position at
// (originX, originY): what the sheet's frame should look like, colour 0 where nothing is drawn.
// Its palette is `palette`.
IndexedImage DrawFrame(std::int32_t width, std::int32_t height, std::int32_t originX,
                       std::int32_t originY, const std::vector<MetaspriteEntry>& entries,
                       const SpriteTiles& tiles, const std::vector<Color>& palette);

} // namespace kestrow
