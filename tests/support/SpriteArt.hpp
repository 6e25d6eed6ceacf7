#pragma once

// Sprite frames and sheets drawn as text, one string per row: '.' is colour 0 (transparent), a
// hex digit is that colour.

#include "image/IndexedImage.hpp"
#include "metasprite/Frames.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kestrow::test {

inline std::uint8_t ArtColour(char c) {
    if (c == '.') {
        return 0;
    }
    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
}

// The picture the rows draw, all rows as long as the first, with the given palette.
inline IndexedImage ImageOfArt(const std::vector<std::string>& rows,
                               const std::vector<Color>& palette) {
    IndexedImage image;
    image.Width = rows.empty() ? 0 : static_cast<std::int32_t>(rows.front().size());
    image.Height = static_cast<std::int32_t>(rows.size());
    image.Palette = palette;
    for (const std::string& row : rows) {
        for (const char c : row) {
            image.Pixels.push_back(ArtColour(c));
        }
    }
    return image;
}

inline SpriteFrame FrameOfArt(const std::vector<std::string>& rows, FramePoint origin = {}) {
    const IndexedImage image = ImageOfArt(rows, {});
    SpriteFrame frame;
    frame.Width = image.Width;
    frame.Height = image.Height;
    frame.Pixels = image.Pixels;
    frame.Origin = origin;
    frame.Label = "art";
    return frame;
}

// A frame of blobs: a few rectangles of random colours at random places, some pixels of each
// left out, as characters and objects are drawn, over a transparent background.
inline SpriteFrame RandomBlobFrame(std::mt19937& random, std::int32_t width, std::int32_t height) {
    SpriteFrame frame;
    frame.Width = width;
    frame.Height = height;
    frame.Pixels.assign(static_cast<std::size_t>(width * height), 0);
    frame.Origin = {width / 2, height / 2};
    frame.Label = "random";
    const int blobs = 1 + static_cast<int>(random() % 4);
    for (int b = 0; b < blobs; ++b) {
        const std::int32_t w =
            1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(width));
        const std::int32_t h =
            1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(height));
        const std::int32_t left =
            static_cast<std::int32_t>(random() % static_cast<unsigned>(width - w + 1));
        const std::int32_t top =
            static_cast<std::int32_t>(random() % static_cast<unsigned>(height - h + 1));
        for (std::int32_t y = top; y < top + h; ++y) {
            for (std::int32_t x = left; x < left + w; ++x) {
                if (random() % 5 != 0) {
                    frame.Pixels[static_cast<std::size_t>(y * width + x)] =
                        static_cast<std::uint8_t>(1 + random() % 15);
                }
            }
        }
    }
    return frame;
}

} // namespace kestrow::test
