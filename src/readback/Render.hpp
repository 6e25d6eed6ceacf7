#pragma once

#include "image/IndexedImage.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrow {

// Drawing tiles the way the video hardware shows them. A render is an IndexedImage whose pixels
// are colour RAM entries: 0-15, or 16-31 for cells whose sprite palette bit selects the second
// bank. Its palette is the given colours cut to 32 entries and padded with black to 16 (or to 32
// when more than 16 were given), so every entry a pixel names exists.

// Renders that would exceed this many pixels are refused rather than allocated.
inline constexpr std::int64_t MaxRenderPixels = std::int64_t{1} << 26;

// Sixteen greys from black (entry 0) to white (entry 15), entry n being n * 17 on each channel:
// for looking at tiles without their palette.
std::vector<Color> GreyRamp();

// The screen a tilemap of cellsWide cells per row shows, read with the options it was converted
// with: of those, the tile offset is the tile number at which the tile list is loaded (a tile
// number in the map minus the offset is the index in the list), and with 8x16 cells tile N is
// drawn on top and N + 1 below, a vertical flip turning the whole block. Bit 11 of an entry selects
// entries 16-31 only when the palette holds more than 16 colours. Throws std::runtime_error when
// the map is empty or not whole rows, a cell names a tile the list does not hold, or the render is
// too large.
IndexedImage RenderTilemap(const std::vector<Tile>& tiles, const std::vector<TilemapEntry>& tilemap,
                           std::int32_t cellsWide, const std::vector<Color>& palette,
                           const ExtractionOptions& options);

// When the tile offset in `options` leaves a cell of the map outside the tile list, the offset
// that would place every cell inside it: the smallest tile number in the map, if counting from it
// the largest (with the tile below it, for 8x16 cells) is in the list. Nothing otherwise: the
// given offset fits, or no offset does.
std::optional<std::int32_t> FindFittingTileOffset(const std::vector<TilemapEntry>& tilemap,
                                                  std::size_t tileCount,
                                                  const ExtractionOptions& options);

// Whether every cell of the map names a tile at or after the tile offset in `options`, and some
// cell a tile past the end of the list (with the tile after it, for 8x16 cells): the map counts
// on tiles the list lacks, such as tiles loaded before it.
bool NamesTilesPastTheList(const std::vector<TilemapEntry>& tilemap, std::size_t tileCount,
                           const ExtractionOptions& options);

// Every tile in order, cellsWide per row, unflipped, in palette entries 0-15; with sprite8x16
// each cell holds a pair (tiles 2k and 2k + 1). Cells past the last tile show entry 0. Throws
// std::runtime_error for an empty tile list or a render too large.
IndexedImage RenderTileSheet(const std::vector<Tile>& tiles, std::int32_t cellsWide,
                             const std::vector<Color>& palette, bool sprite8x16);

// The image as tile extraction cuts it: widened and heightened to whole 8x8 tiles, the added
// pixels showing entry 0, as kestrow fills them.
IndexedImage PadToWholeTiles(const IndexedImage& image);

// The render as a paint program should get it, indices intact: its palette cut back to the
// first `loadedColours` entries (the colours colour RAM was loaded with, at most 32), or to the
// highest entry a pixel shows when that lies past them, those entries showing black as in the
// render.
IndexedImage KeepLoadedColours(const IndexedImage& render, std::size_t loadedColours);

// The opacity of each of `entries` palette entries when colour 0 is transparent, as the console
// shows sprites: 0 for the first entry of each 16-colour half of colour RAM (entries 0 and 16),
// 255 for every other.
std::vector<std::uint8_t> ColourZeroTransparent(std::size_t entries);

// Four bytes per pixel (red, green, blue, alpha), rows from the top: what SavePngRgba takes. A
// pixel's alpha is that of its entry in entryAlpha, 255 for entries past it.
std::vector<std::uint8_t> ToRgba(const IndexedImage& image,
                                 const std::vector<std::uint8_t>& entryAlpha = {});

} // namespace kestrow
