#pragma once

#include "base/Bytes.hpp"
#include "image/IndexedImage.hpp"

#include <string>

namespace kestrow {

// An uncompressed 4-bit BMP of the image, as kestrow reads it with its palette kept: a 40-byte
// header, a palette of 16 entries (the image's first 16, padded with black) and the rows bottom
// row first, two pixels a byte (left pixel in the high nibble), each row padded to four bytes.
// Throws std::invalid_argument for a pixel of entry 16 or more, or sizes that don't describe
// the pixels.
Bytes EncodeBmp4(const IndexedImage& image);

// Writes EncodeBmp4's bytes through WriteBinaryFile. Throws std::runtime_error on failure.
void SaveBmp4(const std::string& path, const IndexedImage& image);

} // namespace kestrow
