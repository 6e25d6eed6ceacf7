#pragma once

#include "metasprite/Cover.hpp"
#include "metasprite/Frames.hpp"
#include "tiles/Metasprite.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// Frames turned into the console's metasprites: each frame a list of hardware sprites, each
// sprite an entry (dx, dy, tile) of the frame's table, measured from the frame's origin, and the
// tiles the sprites show, each stored once.
//
// The console draws a sprite 8 pixels wide and 8 or 16 high; an 8x16 sprite shows tile N on top
// and N + 1 below, N even. Colour 0 of a sprite is transparent. A table entry holds dx and dy as
// signed bytes and the tile as a byte: the tiles of the sprite half of video memory, 0-255.

struct MetaspriteOptions {
    bool Sprite8x16 = false;
    SpriteLayout Layout = SpriteLayout::Packed;
    // The tile number, within the sprite half, at which the stored tiles are loaded.
    std::int32_t FirstTile = 0;
};

struct MetaspriteFrame {
    std::vector<MetaspriteEntry> Entries;
    std::vector<SpritePlace> Sprites; // the entries' sprites, in frame pixels
    std::int32_t GridSprites = 0;     // what the grid layout needs for the frame
    BusiestScanline Busiest;
};

struct MetaspriteSet {
    // The stored tiles in tile order, from FirstTile on; with 8x16 sprites, pairs.
    std::vector<Tile> Tiles;
    std::vector<MetaspriteFrame> Frames;
    // One line each, without "warning:": frames the console cannot show whole.
    std::vector<std::string> Warnings;
};

// The sprite half of video memory holds this many tiles.
inline constexpr std::int32_t SpriteTileCount = 256;
// The console draws at most this many sprites, and this many on one scanline.
inline constexpr std::int32_t MaxHardwareSprites = 64;
inline constexpr std::int32_t MaxSpritesPerScanline = 8;

// Covers the frames in order, each with the tiles the frames before it stored. Throws
// std::runtime_error, naming the frame, for an entry whose offset leaves -127..127 or a tile past
// the sprite half; and for an odd first tile with 8x16 sprites or a first tile outside 0-255.
MetaspriteSet BuildMetasprites(const std::vector<SpriteFrame>& frames,
                               const MetaspriteOptions& options);

// The report's figures over every frame.
struct MetaspriteFigures {
    std::size_t Frames = 0;
    std::int32_t FewestSprites = 0;
    std::int32_t MostSprites = 0;
    std::int64_t TotalSprites = 0;
    std::int32_t GridFewest = 0;
    std::int32_t GridMost = 0;
    std::int64_t GridTotal = 0;
    BusiestScanline Busiest; // over all frames; the first frame that has it
    std::size_t BusiestFrame = 0;
    std::size_t Tiles = 0;
};
MetaspriteFigures SummariseMetasprites(const MetaspriteSet& set);

} // namespace kestrow
