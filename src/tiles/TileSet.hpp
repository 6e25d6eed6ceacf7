#pragma once

#include "image/IndexedImage.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrow {

// One 8x8 block of palette indices; Pixels[8 * y + x] is column x of row y.
struct Tile {
    std::array<std::uint8_t, 64> Pixels{};

    friend bool operator==(const Tile&, const Tile&) = default;
};

// One cell of the tilemap: which tile, and how the hardware should draw it.
struct TilemapEntry {
    std::int32_t TileIndex = 0;
    bool HFlip = false;
    bool VFlip = false;
    bool SpritePalette = false;
    bool Priority = false;

    friend bool operator==(const TilemapEntry&, const TilemapEntry&) = default;
};

// The unique tiles of an image and the map that rebuilds it from them.
// Tilemap holds TilesWide * TilesHigh entries, row-major. In 8x16 sprite mode TilesHigh counts
// 16-pixel rows and every stored block is two consecutive tiles, upper half first.
struct TileSet {
    std::vector<Tile> Tiles;
    std::vector<TilemapEntry> Tilemap;
    std::int32_t TilesWide = 0;
    std::int32_t TilesHigh = 0;
};

// How an image is cut into tiles and how the tilemap words are marked: kestrow's options
// -removedupes/-noremovedupes, -mirror/-nomirror, -sprite8x16, -spritepalette, -infrontofsprites
// and -tileoffset, which every program that converts an image reads alike and passes on as one
// value. TileOffset plays no part in extraction: it is added when a tilemap is saved.
struct ExtractionOptions {
    bool RemoveDuplicates = true;
    bool Mirror = true;
    bool Sprite8x16 = false;
    bool SpritePalette = false;
    bool InFrontOfSprites = false;
    std::int32_t TileOffset = 0;
};

// Cuts the image into 8x8 cells (or 8x16 blocks), keeping each distinct content once and,
// with mirror on, matching left-right, top-bottom and half-turn mirrored repeats.
TileSet ExtractTiles(const IndexedImage& image, const ExtractionOptions& options);
TileSet ExtractTiles(const IndexedImage& image, bool removeDuplicates, bool mirror, bool sprite8x16,
                     bool spritePalette, bool inFrontOfSprites);

// Extraction that carries on from tiles already stored, so that several images share one tile
// list: the known tiles are tiles 0 to knownTiles.size() - 1, a cell that repeats one of them
// (as it is or, with mirror on, mirrored) names it as it would name a tile of its own image, and
// new tiles are numbered after them. Among equal known tiles the first is named. In 8x16 sprite
// mode the known tiles are taken as blocks of two from tile 0, so they must be an even number.
// The result's Tiles are the known tiles followed by the new ones; ExtractTiles is the case of no
// known tiles. Throws std::runtime_error for an odd number of known tiles in sprite mode.
TileSet ExtractTilesAfter(std::vector<Tile> knownTiles, const IndexedImage& image,
                          const ExtractionOptions& options);
TileSet ExtractTilesAfter(std::vector<Tile> knownTiles, const IndexedImage& image,
                          bool removeDuplicates, bool mirror, bool sprite8x16, bool spritePalette,
                          bool inFrontOfSprites);

} // namespace kestrow
