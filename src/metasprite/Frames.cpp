/*
 * Cuts indexed sprite sheets into frames and places them for a preview. CutGrid turns each sheet
 * into equal FrameRects, and CutFrames copies each rectangle's pixels into a transparent frame of
 * its full size at its offset, then sets the frame's origin. MirrorFrame flips a cut frame, and
 * LayOutPreview gives the corner of every frame, mirrors included, in a picture of the sheets
 * stacked one below the other. Bad input throws std::runtime_error with a message that names the
 * sheet or frame.
 */
#include "metasprite/Frames.hpp"

#include "base/Text.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

// The colours a sprite pixel can name: four bits.
constexpr std::uint8_t HighestSpriteColour = 15;

std::string SizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// A named frame is labelled by its name; a grid frame has none and is labelled by its sheet's path
// and its corner in the sheet.
std::string RectLabel(const SpriteSheet& sheet, const FrameRect& rect) {
    if (!rect.Name.empty()) {
        return Quoted(rect.Name);
    }
    return Quoted(sheet.Path) + " at " + std::to_string(rect.X) + "," + std::to_string(rect.Y);
}

// The number is the caller's index into the frame list, so CutFrames counts from 0.
std::string FrameName(std::size_t number, const std::string& label) {
    return "Frame " + std::to_string(number) + " (" + label + ")";
}

} // namespace

std::vector<FrameRect> CutGrid(const std::vector<SpriteSheet>& sheets, std::int32_t frameWidth,
                               std::int32_t frameHeight) {
    std::vector<FrameRect> rects;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const IndexedImage& image = sheets[s].Image;
        // For example, a 48x32 sheet with 16x16 frames gives 6 rectangles; a 40x32 sheet throws.
        if (image.Width % frameWidth != 0 || image.Height % frameHeight != 0) {
            throw std::runtime_error(Quoted(sheets[s].Path) + " is " +
                                     SizeText(image.Width, image.Height) +
                                     " pixels, which is not a whole number of " +
                                     SizeText(frameWidth, frameHeight) + " frames.");
        }
        // Frames run left to right, then down, sheet after sheet; each is untrimmed, with frame
        // size equal to its rectangle, offset 0,0 and no name.
        for (std::int32_t y = 0; y < image.Height; y += frameHeight) {
            for (std::int32_t x = 0; x < image.Width; x += frameWidth) {
                rects.push_back(
                    {s, x, y, frameWidth, frameHeight, frameWidth, frameHeight, 0, 0, ""});
            }
        }
    }
    return rects;
}

std::vector<SpriteFrame> CutFrames(const std::vector<SpriteSheet>& sheets,
                                   const std::vector<FrameRect>& rects,
                                   const std::optional<FramePoint>& origin) {
    std::vector<SpriteFrame> frames;
    frames.reserve(rects.size());
    for (std::size_t f = 0; f < rects.size(); ++f) {
        const FrameRect& rect = rects[f];
        const SpriteSheet& sheet = sheets.at(rect.Sheet);
        const IndexedImage& image = sheet.Image;
        // The frame is added before the checks so that its label is ready for their messages.
        SpriteFrame& frame = frames.emplace_back();
        frame.Label = RectLabel(sheet, rect);
        // The sizes are checked non-negative first, so subtracting them from the sheet's size
        // cannot overflow where adding them to X or Y could.
        if (rect.X < 0 || rect.Y < 0 || rect.Width < 0 || rect.Height < 0 ||
            rect.X > image.Width - rect.Width || rect.Y > image.Height - rect.Height) {
            throw std::runtime_error(FrameName(f, frame.Label) + " takes the " +
                                     SizeText(rect.Width, rect.Height) + " pixels at " +
                                     std::to_string(rect.X) + "," + std::to_string(rect.Y) +
                                     ", outside the " + SizeText(image.Width, image.Height) +
                                     " pixels of " + Quoted(sheet.Path) + ".");
        }
        // The rectangle must fit inside the frame at its offset; for example, a 10x12 rectangle at
        // 3,0 of a 12x16 frame fails because 3 > 12 - 10.
        if (rect.FrameWidth < 1 || rect.FrameHeight < 1 || rect.OffsetX < 0 || rect.OffsetY < 0 ||
            rect.OffsetX > rect.FrameWidth - rect.Width ||
            rect.OffsetY > rect.FrameHeight - rect.Height) {
            throw std::runtime_error(
                FrameName(f, frame.Label) + " puts its " + SizeText(rect.Width, rect.Height) +
                " pixels at " + std::to_string(rect.OffsetX) + "," + std::to_string(rect.OffsetY) +
                " of a " + SizeText(rect.FrameWidth, rect.FrameHeight) +
                " frame, where they do not fit.");
        }
        frame.Width = rect.FrameWidth;
        frame.Height = rect.FrameHeight;
        // Every pixel starts at 0, so the frame around a trimmed rectangle is transparent.
        frame.Pixels.assign(
            static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height), 0);
        for (std::int32_t y = 0; y < rect.Height; ++y) {
            for (std::int32_t x = 0; x < rect.Width; ++x) {
                const std::uint8_t colour = image.Pixels[static_cast<std::size_t>(rect.Y + y) *
                                                             static_cast<std::size_t>(image.Width) +
                                                         static_cast<std::size_t>(rect.X + x)];
                if (colour > HighestSpriteColour) {
                    throw std::runtime_error(
                        FrameName(f, frame.Label) + " has colour " + std::to_string(colour) +
                        " at " + std::to_string(rect.X + x) + "," + std::to_string(rect.Y + y) +
                        " of " + Quoted(sheet.Path) + "; sprites show colours 0-15 only.");
                }
                // Sheet pixel (rect.X + x, rect.Y + y) lands at frame pixel (OffsetX + x, OffsetY
                // + y).
                frame.Pixels[static_cast<std::size_t>(rect.OffsetY + y) *
                                 static_cast<std::size_t>(frame.Width) +
                             static_cast<std::size_t>(rect.OffsetX + x)] = colour;
            }
        }
        // The default is the centre rounded down, so a 15x16 frame gets 7,8.
        frame.Origin = origin.value_or(FramePoint{frame.Width / 2, frame.Height / 2});
    }
    return frames;
}

SpriteFrame MirrorFrame(const SpriteFrame& frame, const std::string& label) {
    SpriteFrame mirrored = frame;
    mirrored.Label = label;
    for (std::int32_t y = 0; y < frame.Height; ++y) {
        // Each row is reversed in place; the size and the vertical origin stay as they were.
        const auto row = mirrored.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.Width;
        std::reverse(row, row + frame.Width);
    }
    // The origin is a pixel corner, so with width 16 an origin of 5 becomes 11.
    mirrored.Origin.X = frame.Width - frame.Origin.X;
    return mirrored;
}

PreviewLayout LayOutPreview(const std::vector<SpriteSheet>& sheets,
                            const std::vector<FrameRect>& rects, std::size_t mirroredFrames) {
    PreviewLayout layout;
    std::vector<std::int32_t> sheetTops;
    // Each sheet's top is the sum of the heights above it; the layout is as wide as the widest
    // sheet.
    for (const SpriteSheet& sheet : sheets) {
        sheetTops.push_back(layout.Height);
        layout.Height += sheet.Image.Height;
        layout.Width = std::max(layout.Width, sheet.Image.Width);
    }
    // Subtracting the offset places the whole frame, so a trimmed frame's padding may reach above
    // or left of its rectangle.
    const auto corner = [&](const FrameRect& rect, std::int32_t left) {
        return FramePoint{left + rect.X - rect.OffsetX,
                          sheetTops.at(rect.Sheet) + rect.Y - rect.OffsetY};
    };
    for (const FrameRect& rect : rects) {
        layout.FrameCorners.push_back(corner(rect, 0));
    }
    // Mirrors of frames 0, 1, ... take their originals' places shifted right by the single
    // layout's width; at() throws if there are more mirrors than rectangles.
    for (std::size_t m = 0; m < mirroredFrames; ++m) {
        layout.FrameCorners.push_back(corner(rects.at(m), layout.Width));
    }
    // The width doubles only after the mirrors' corners have used the single width.
    if (mirroredFrames > 0) {
        layout.Width *= 2;
    }
    return layout;
}

} // namespace kestrow
