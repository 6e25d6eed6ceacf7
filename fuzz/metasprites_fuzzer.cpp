// kestrow-sprites' stages on arbitrary input: the sheet description reader on any text, and
// frames of any pixels covered by sprites, encoded as tables and drawn back. A description is
// read or refused with a runtime_error that has a message; a set of frames is refused the same
// way, or every frame draws back exactly, mirrors included, and packed never needs more sprites
// than the grid.
//
// Input: a mode byte. Even: the rest is a description's text. Odd: bit 1 is 8x16 sprites, bit 2
// the grid layout, bit 3 mirrored frames; then the frame width - 1 and height - 1 (each taken
// modulo 48), the origin's x and y (signed), the first tile, the frame count - 1 (modulo 4), and
// then pixel values, their low four bits repeated cyclically over every frame.
#include "FuzzSupport.hpp"
#include "metasprite/FramesJson.hpp"
#include "metasprite/Metasprites.hpp"
#include "readback/DrawMetasprites.hpp"
#include "tiles/Metasprite.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrow::fuzz::CheckFuzz;

void ReadDescription(const std::uint8_t* data, std::size_t size) {
    try {
        const kestrow::SheetDescription description =
            kestrow::ReadSheetDescription(std::string(data, data + size));
        for (const kestrow::FrameTag& tag : description.Tags) {
            for (const std::size_t frame : tag.Frames) {
                CheckFuzz(frame < description.Frames.size(),
                          "a tag plays a frame that is not there");
            }
        }
    } catch (const std::runtime_error& error) {
        CheckFuzz(error.what()[0] != '\0', "a refusal without a message");
    }
}

void CoverFrames(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return;
    }
    kestrow::MetaspriteOptions options;
    options.Sprite8x16 = (data[0] & 2) != 0;
    options.Layout =
        (data[0] & 4) != 0 ? kestrow::SpriteLayout::Grid : kestrow::SpriteLayout::Packed;
    const bool mirror = (data[0] & 8) != 0;
    const std::int32_t width = data[1] % 48 + 1;
    const std::int32_t height = data[2] % 48 + 1;
    const kestrow::FramePoint origin{static_cast<std::int8_t>(data[3]),
                                     static_cast<std::int8_t>(data[4])};
    options.FirstTile = data[5];
    const int count = data[6] % 4 + 1;
    std::vector<kestrow::SpriteFrame> frames;
    std::size_t next = 7;
    for (int f = 0; f < count; ++f) {
        kestrow::SpriteFrame& frame = frames.emplace_back();
        frame.Width = width;
        frame.Height = height;
        frame.Origin = origin;
        frame.Label = "fuzz";
        for (std::int32_t i = 0; i < width * height; ++i) {
            frame.Pixels.push_back(data[next] & 0xF);
            next = next + 1 < size ? next + 1 : 7;
        }
    }
    if (mirror) {
        for (int f = 0; f < count; ++f) {
            frames.push_back(kestrow::MirrorFrame(frames[static_cast<std::size_t>(f)], "mirror"));
        }
    }
    kestrow::MetaspriteSet set;
    try {
        set = kestrow::BuildMetasprites(frames, options);
    } catch (const std::runtime_error& error) {
        CheckFuzz(error.what()[0] != '\0', "a refusal without a message");
        return;
    }
    std::vector<std::vector<kestrow::MetaspriteEntry>> tables;
    for (const kestrow::MetaspriteFrame& frame : set.Frames) {
        tables.push_back(frame.Entries);
    }
    const std::vector<std::vector<kestrow::MetaspriteEntry>> decoded =
        kestrow::DecodeMetaspriteBin(kestrow::EncodeMetaspriteBin(tables));
    CheckFuzz(decoded == tables, "the binary tables do not read back");
    const kestrow::SpriteTiles tiles{set.Tiles, options.FirstTile, options.Sprite8x16};
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const kestrow::IndexedImage drawn = kestrow::DrawFrame(
            width, height, frames[f].Origin.X, frames[f].Origin.Y, decoded[f], tiles, {});
        CheckFuzz(drawn.Pixels == frames[f].Pixels, "a frame does not draw back");
        CheckFuzz(set.Frames[f].Sprites.size() <=
                          static_cast<std::size_t>(set.Frames[f].GridSprites) ||
                      options.Layout == kestrow::SpriteLayout::Grid,
                  "packed needs more sprites than the grid");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        ReadDescription(data + 1, size - 1);
    } else {
        CoverFrames(data, size);
    }
    return 0;
}
