// The one place the image encoder's implementation is compiled; only its PNG writer is used.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "output/PngWriter.hpp"

#include "base/Files.hpp"

#include <limits>
#include <stb/stb_image_write.h>
#include <stdexcept>

namespace kestrow {
namespace {

void AppendEncodedBytes(void* context, void* data, int size) {
    auto& encoded = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    encoded.insert(encoded.end(), bytes, bytes + size);
}

} // namespace

std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        const std::vector<std::uint8_t>& rgba) {
    // The encoder takes the row length in bytes as an int.
    constexpr std::int64_t MaxRowBytes = std::numeric_limits<int>::max();
    if (width < 1 || height < 1 || std::int64_t{width} * 4 > MaxRowBytes ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 != rgba.size()) {
        throw std::invalid_argument(std::to_string(width) + "x" +
                                    std::to_string(height) + " pixels do not fill " +
                                    std::to_string(rgba.size()) + " RGBA bytes");
    }
    std::vector<std::uint8_t> encoded;
    if (stbi_write_png_to_func(AppendEncodedBytes, &encoded, width, height, 4, rgba.data(),
                               width * 4) == 0) {
        throw std::runtime_error("The PNG encoder failed.");
    }
    return encoded;
}

void SavePngRgba(const std::string& path, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint8_t>& rgba) {
    // Encoded in memory first, so the file is only created once its contents exist and every
    // write failure (including one that only shows on close) is seen.
    std::vector<std::uint8_t> encoded;
    try {
        encoded = EncodePngRgba(width, height, rgba);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Couldn't write file: " + path);
    }
    WriteBinaryFile(path, encoded);
}

} // namespace kestrow
