#pragma once

#include "image/IndexedImage.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Sprite sheets cut into frames: where each frame's pixels lie, the frames themselves with their
// origins, their left-right mirrors, and where the preview puts each frame.

// A loaded sheet and the path that names it in messages.
struct SpriteSheet {
    std::string Path;
    IndexedImage Image;
};

// Where one frame's pixels lie. A frame is FrameWidth x FrameHeight pixels; the sheet's rectangle
// (X, Y, Width, Height) fills the part of it at (OffsetX, OffsetY), and the rest of the frame is
// transparent. Untrimmed frames are their rectangle, at offset 0, 0.
struct FrameRect {
    std::size_t Sheet = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t FrameWidth = 0;
    std::int32_t FrameHeight = 0;
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::string Name; // the frame's name in a sheet description, empty in a grid

    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// A named animation: frame numbers in the order they play.
struct FrameTag {
    std::string Name;
    std::vector<std::size_t> Frames;

    friend bool operator==(const FrameTag&, const FrameTag&) = default;
};

// A point in frame pixels.
struct FramePoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const FramePoint&, const FramePoint&) = default;
};

// One frame ready to be covered by sprites: a palette index per pixel (0 is transparent), rows
// from the top, and the origin, the point of the frame that the drawing position places: the
// top-left corner of pixel (Origin.X, Origin.Y).
struct SpriteFrame {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;
    FramePoint Origin;
    // How messages name the frame after its number: "'sheet.png' at 16,0", "'walk 2'",
    // "frame 3 mirrored".
    std::string Label;
};

// The frames of a grid of frameWidth x frameHeight pixels over every sheet, row by row, sheets
// in order. Throws std::runtime_error naming a sheet whose size is not whole frames.
std::vector<FrameRect> CutGrid(const std::vector<SpriteSheet>& sheets, std::int32_t frameWidth,
                               std::int32_t frameHeight);

// The frames' pixels with their origins: `origin` for every frame, or by default each frame's
// centre (half its width and height, rounded down). Throws std::runtime_error naming the frame
// when its rectangle leaves its sheet, or when it holds a colour past 15, which a sprite cannot
// show.
std::vector<SpriteFrame> CutFrames(const std::vector<SpriteSheet>& sheets,
                                   const std::vector<FrameRect>& rects,
                                   const std::optional<FramePoint>& origin);

// The frame mirrored left-right, origin too: the mirrored origin is the same point of the
// mirrored picture, at Width - Origin.X.
SpriteFrame MirrorFrame(const SpriteFrame& frame, const std::string& label);

// Where the preview puts each frame: frames at their places in their sheets, the sheets one below
// the other; mirrored frames, when there are any, at their originals' places in a second copy of
// that layout to its right.
struct PreviewLayout {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<FramePoint> FrameCorners; // the top-left corner of each frame
};

// The layout of the frames `rects` describe, followed by `mirroredFrames` mirrors of frames 0,
// 1, ... in that order.
PreviewLayout LayOutPreview(const std::vector<SpriteSheet>& sheets,
                            const std::vector<FrameRect>& rects, std::size_t mirroredFrames);

} // namespace kestrow
