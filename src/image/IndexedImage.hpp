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

} // namespace kestrow
