#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {

// One palette colour; the consoles have no alpha, so neither does this.
struct Color {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

// A palette plus one palette index per pixel, rows from the top.
// Pixel (x, y) is Pixels[y * Width + x].
struct IndexedImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<Color> Palette;
    std::vector<std::uint8_t> Pixels;
};

// Every way loading can fail, with a message ready for the user.
class ImageLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The refusal of an image of more colours than may be loaded, which another program can mend.
class TooManyColoursError : public ImageLoadError {
public:
    using ImageLoadError::ImageLoadError;
};

// Reads an image file. Indexed 1/4/8-bit BMP keeps its palette exactly; everything else is
// decoded and gets a palette of its distinct colours in order of first appearance, at most
// maxColours of them.
IndexedImage LoadImage(const std::string& path, std::int32_t maxColours);

// An image loaded as LoadImage loads it, with what the file held that the console data leaves
// out, for telling the artist what became of it.
struct AnnotatedImage {
    IndexedImage Image;
    // Each pixel's opacity, 0 (transparent) to 255, as Pixels; empty when every pixel is opaque.
    std::vector<std::uint8_t> Alpha;
    // For an indexed PNG, for each entry of Image.Palette, the indices of the file's own palette
    // that hold the colour and opacity of some pixel of that entry, in increasing order (one
    // colour may be stored at several indices, with different opacities); empty for any other
    // file.
    std::vector<std::vector<std::uint8_t>> FileIndicesOfEntry;
};

AnnotatedImage LoadAnnotatedImage(const std::string& path, std::int32_t maxColours);

} // namespace kestrow
