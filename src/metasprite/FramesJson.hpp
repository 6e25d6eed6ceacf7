#pragma once

#include "metasprite/Frames.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// A sprite-sheet description as paint programs export it beside the sheet: JSON whose "frames"
// is either an object of named frames (in file order) or an array of frames each with a
// "filename". Each frame has "frame": {x, y, w, h}, its rectangle in the sheet; a trimmed frame
// also has "sourceSize": {w, h}, the frame's own size, and "spriteSourceSize": {x, y}, where the
// rectangle lies in it. "meta" may give the sheet's "size": {w, h} and "frameTags": [{name,
// from, to, direction}], the animations, whose direction is forward (the default), reverse,
// pingpong or pingpong_reverse.
struct SheetDescription {
    std::vector<FrameRect> Frames; // all of sheet 0
    std::vector<FrameTag> Tags;
    std::optional<std::int32_t> SheetWidth;
    std::optional<std::int32_t> SheetHeight;
};

// Reads a description from the text of its file. Throws std::runtime_error with a complete
// message for text that is not JSON, a field missing or of the wrong kind, a rotated frame, or a
// tag whose frames are not in the list.
SheetDescription ReadSheetDescription(const std::string& text);

} // namespace kestrow
