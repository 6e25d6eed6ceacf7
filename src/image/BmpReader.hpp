#pragma once

#include "base/Bytes.hpp"
#include "image/IndexedImage.hpp"

#include <optional>

namespace kestrow {

// A BMP file needs at least this many bytes for its headers to be read here.
inline constexpr std::size_t BmpMinimumSize = 54;

// Reads an uncompressed 1, 4 or 8-bit BMP, keeping its palette entry for entry. Returns nothing
// for what it leaves to the decoder: files of fewer than BmpMinimumSize bytes or not starting
// "BM", and BMPs of other depths. Throws ImageLoadError for a file of its own depths that it
// cannot read.
std::optional<IndexedImage> ReadIndexedBmp(const Bytes& bytes);

} // namespace kestrow
