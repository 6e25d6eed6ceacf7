#pragma once

#include "metasprite/Frames.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kestrow {

// Covering a frame's opaque pixels by hardware sprites: 8 pixels wide, 8 or 16 high, placed at
// any pixel. A sprite shows colour 0 as transparent, so a sprite may hang past the frame's
// edges and over transparent pixels, and every sprite costs a slot on each scanline it spans.

// How the frames are covered.
enum class SpriteLayout {
    // As few sprites as possible, at any pixel: horizontal bands of sprite height, each band's
    // opaque columns covered by 8-pixel spans from its leftmost opaque column.
    Packed,
    // The frame's own grid of 8x8 (or 8x16) cells, empty cells dropped.
    Grid,
};

// The pixels one sprite shows: 8 wide, 8 or 16 high, row y at 8y to 8y + 7; an 8x8 sprite leaves
// the last 64 at 0.
using SpriteBlock = std::array<std::uint8_t, 128>;

// A sprite's top-left corner, in frame pixels.
struct SpritePlace {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const SpritePlace&, const SpritePlace&) = default;
};

// What a sprite at `place` shows of the frame: pixels outside the frame are transparent.
SpriteBlock BlockAt(const SpriteFrame& frame, SpritePlace place, std::int32_t spriteHeight);

// Sprites that show every opaque pixel of the frame exactly once and show no pixel twice, top
// band first, left to right. Grid: the occupied cells. Packed: the bands are chosen for the
// fewest sprites, then the fewest sprites on the busiest scanline, then the fewest blocks that
// `isStored` does not know (counting each band's new blocks once); it never needs more sprites
// than the grid.
std::vector<SpritePlace> CoverFrame(const SpriteFrame& frame, std::int32_t spriteHeight,
                                    SpriteLayout layout,
                                    const std::function<bool(const SpriteBlock&)>& isStored);

// The most sprites that share one scanline, and the first frame row (from the frame's top;
// negative above it) where that many do. {0, 0} for no sprites.
struct BusiestScanline {
    std::int32_t Sprites = 0;
    std::int32_t Row = 0;
};
BusiestScanline FindBusiestScanline(const std::vector<SpritePlace>& sprites,
                                    std::int32_t spriteHeight);

} // namespace kestrow
