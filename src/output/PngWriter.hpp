#pragma once

#include "image/IndexedImage.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// PNG files, truecolour with alpha or indexed, all made by one encoder (libspng).

// The PNG file of an 8-bit RGBA image, in memory: rows from the top, four bytes per pixel (red,
// green, blue, alpha), so rgba holds width * height * 4 bytes. Throws std::invalid_argument when
// the sizes do not describe the buffer, and std::runtime_error when the encoder fails.
std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        const std::vector<std::uint8_t>& rgba);

// Writes an 8-bit RGBA image as a PNG file: rows from the top, four bytes per pixel (red, green,
// blue, alpha), so rgba holds width * height * 4 bytes. Throws std::runtime_error with
// "Couldn't open file for writing: <path>" or "Couldn't write file: <path>", and
// std::invalid_argument when the sizes do not describe the buffer.
void SavePngRgba(const std::string& path, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint8_t>& rgba);

// The PNG file of an indexed image, in memory, for a paint program to open with its indices:
// PLTE holds image.Palette in its order (1 to 256 entries), each pixel is stored as its palette
// index, 4 bits deep for a palette of up to 16 entries and 8 bits otherwise. entryAlpha gives the
// opacity of the first entries (0 transparent, 255 opaque; the others are opaque) and is stored
// as tRNS, which is left out when it is empty. Throws std::invalid_argument for an image whose
// sizes do not describe its pixels, a palette of 0 or more than 256 entries, a pixel past the
// palette, or more alpha values than entries.
std::vector<std::uint8_t> EncodePngIndexed(const IndexedImage& image,
                                           const std::vector<std::uint8_t>& entryAlpha);

// Writes EncodePngIndexed's file, with SavePngRgba's messages.
void SavePngIndexed(const std::string& path, const IndexedImage& image,
                    const std::vector<std::uint8_t>& entryAlpha);

} // namespace kestrow
