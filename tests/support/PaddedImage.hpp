#pragma once

// The picture a renderer should draw for an image: the image padded to whole cells.

#include "image/IndexedImage.hpp"
#include "support/Bytes.hpp"

#include <cstdint>

namespace kestrow::test {

// The image padded with colour 0 to width x height pixels, as opaque RGBA, each channel of a
// palette colour shown as `level` maps it (the console's levels).
template <typename Level>
Bytes PaddedRgba(const IndexedImage& image, int width, int height, Level level) {
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index =
                x < image.Width && y < image.Height
                    ? image.Pixels[static_cast<std::size_t>(y * image.Width + x)]
                    : 0;
            const Color& colour = image.Palette[index];
            rgba.insert(rgba.end(), {level(colour.R), level(colour.G), level(colour.B), 255});
        }
    }
    return rgba;
}

} // namespace kestrow::test
