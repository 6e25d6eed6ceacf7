#pragma once

#include <cstdint>

namespace kestrow {

// The most pixels an image may have: 16384 x 16384, as large as real sprite sheets get. Decoding
// one that size already takes about 1.5 GiB; a header that claims more (a hundred bytes of PNG can
// claim 30000 x 30000) is refused before the decoder or the reader allocates for it.
inline constexpr std::uint64_t MaxImagePixels = std::uint64_t{16384} * 16384;

// The decoder refuses any width or height beyond this by itself.
inline constexpr std::int64_t DecoderMaxDimension = std::int64_t{1} << 24;

// Throws ImageLoadError for an image of more than MaxImagePixels pixels.
void CheckImageSize(std::uint64_t width, std::uint64_t height);

} // namespace kestrow
