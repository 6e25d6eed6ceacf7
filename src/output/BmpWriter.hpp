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

// An uncompressed 8-bit BMP of the image whose palette is exactly the image's (1 to 256
// entries, the count in the header's colours-used field, so kestrow reads back that many), one
// byte a pixel. Throws std::invalid_argument for a pixel past the palette, a palette of no or
// more than 256 entries, or sizes that don't describe the pixels.
Bytes EncodeBmp8(const IndexedImage& image);

// The BMP kestrow-prepare writes: 4-bit for a palette of at most 16 entries, else 8-bit; either
// way with exactly the image's palette, the count in the colours-used field.
Bytes EncodeIndexedBmp(const IndexedImage& image);

// Writes EncodeBmp4's bytes through WriteBinaryFile. Throws std::runtime_error on failure.
void SaveBmp4(const std::string& path, const IndexedImage& image);

} // namespace kestrow
