#pragma once

#include "image/IndexedImage.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// One colour with its opacity: alpha 0 is fully transparent, 255 fully opaque.
struct RgbaColor {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;

    friend bool operator==(const RgbaColor&, const RgbaColor&) = default;
};

// A picture as a paint program saved it: every pixel's colour and opacity, and, for a file that
// stores a palette (indexed PNG, 1/4/8-bit BMP), that palette in file order with each pixel's
// entry. Pixel (x, y) is Pixels[y * Width + x] (and Indices[y * Width + x]).
struct Picture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<RgbaColor> Pixels;
    // Empty for a picture without a palette. A PNG's entries carry their tRNS opacity.
    std::vector<RgbaColor> Palette;
    std::vector<std::uint8_t> Indices;
};

inline bool HasPalette(const Picture& picture) {
    return !picture.Palette.empty();
}

// Reads an image file keeping what the paint program stored: an indexed PNG through libspng
// (PLTE and tRNS order kept), an uncompressed 1/4/8-bit BMP through ReadIndexedBmp, and every
// other file decoded to RGBA as LoadImage decodes it, with the same checks and size limit.
// Throws ImageLoadError with a message ready for the user.
Picture LoadPicture(const std::string& path);

// An image loaded as LoadImage loads it, kestrow's own way, with what the file held that the
// console data leaves out, for telling the artist what became of it.
struct AnnotatedImage {
    IndexedImage Image;
    // Each pixel's opacity, 0 (transparent) to 255, as Image.Pixels; empty when every pixel is
    // opaque.
    std::vector<std::uint8_t> Alpha;
    // For an indexed PNG, for each entry of Image.Palette, the indices of the file's own palette
    // that its pixels have, in increasing order (one colour may be stored at several indices);
    // empty for any other file.
    std::vector<std::vector<std::uint8_t>> FileIndicesOfEntry;
};

// Throws ImageLoadError as LoadImage does, for the same files.
AnnotatedImage LoadAnnotatedImage(const std::string& path, std::int32_t maxColours);

} // namespace kestrow
