#pragma once

#include "image/IndexedImage.hpp"
#include "tiles/TileSet.hpp"

#include <string>

namespace kestrow {

// An image converted in memory the way kestrow converts it, for programs that look at the result
// without writing it.
struct Conversion {
    IndexedImage Image;
    TileSet Tiles;
};

// Loads the image as kestrow does (indexed BMP palettes kept, other images at most 16 colours)
// and cuts it into tiles with the extraction options. Throws std::runtime_error "Couldn't load
// 'PATH': reason" when the image can't be loaded.
Conversion ConvertImage(const std::string& path, const ExtractionOptions& options);

} // namespace kestrow
