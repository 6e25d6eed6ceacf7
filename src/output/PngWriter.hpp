#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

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

} // namespace kestrow
