#pragma once

#include "base/Bytes.hpp"
#include "image/IndexedImage.hpp"

#include <optional>

namespace kestrow {

// A BMP file needs at least this many bytes for its headers to be read here.
inline constexpr std::size_t BmpMinimumSize = 54;

// Reads an uncompressed 1, 4 or 8-bit BMP of at least BmpMinimumSize bytes, starting "BM", keeping
// its palette entry for entry. Returns nothing for the depths it leaves to the decoder; throws
// ImageLoadError for a file of its own depths that it cannot read.
std::optional<IndexedImage> ReadIndexedBmp(const Bytes& bytes);

} // namespace kestrow
