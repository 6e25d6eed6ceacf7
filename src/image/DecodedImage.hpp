#pragma once

#include "image/IndexedImage.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrow {

// Four bytes per pixel (red, green, blue, alpha), rows from the top, as the decoder allocated them.
using RgbaBuffer = std::unique_ptr<std::uint8_t, void (*)(void*)>;

struct DecodedRgba {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    RgbaBuffer Pixels{nullptr, nullptr};
};

// Decodes the file at `path` to 8-bit RGBA. Throws ImageLoadError with the decoder's reason, for
// an image past the size limit, or for an image without pixels.
DecodedRgba DecodeToRgba(const std::string& path);

// Decodes the file at `path` to RGBA and numbers its distinct colours (red, green and blue; alpha
// is no part of a colour) in order of first appearance from the top-left pixel. Throws
// ImageLoadError with the decoder's reason, for an image past the size limit, or for more than
// maxColours colours.
IndexedImage LoadDecodedImage(const std::string& path, std::int32_t maxColours);

} // namespace kestrow
