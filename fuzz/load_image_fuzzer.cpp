// Loads arbitrary bytes as an image file, through the indexed BMP reader and the decoder path
// alike. The only failure allowed out is ImageLoadError with a message; an image that loads
// must be well formed.
//
// Inputs whose header claims more than MaxFuzzPixels are passed over: decoding them is correct
// but takes seconds under the sanitizers, and the size limit itself has its own tests.
#include "FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stb/stb_image.h>
#include <string>

namespace {

constexpr std::uint64_t MaxFuzzPixels = std::uint64_t{1} << 22;

// The size a JPEG's frame header claims. The decoder's own header reader is not used on JPEG
// here: it runs the Huffman table set-up, which the loader has to guard before any decoder call.
std::uint64_t ClaimedJpegPixels(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size && data[at] == 0xFF) {
        ++at; // fill bytes before the start-of-image marker
    }
    ++at;
    while (at + 8 < size) {
        const std::uint8_t marker = data[at + 1];
        if (data[at] != 0xFF || marker == 0xFF) {
            ++at;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            return std::uint64_t{static_cast<std::uint32_t>(data[at + 5] << 8 | data[at + 6])} *
                   static_cast<std::uint32_t>(data[at + 7] << 8 | data[at + 8]);
        }
        const bool standalone =
            marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        at += standalone ? 2 : 2 + (data[at + 2] << 8 | data[at + 3]);
    }
    return 0;
}

std::uint64_t ClaimedPixels(const std::uint8_t* data, std::size_t size) {
    if (size >= 1 && data[0] == 0xFF) {
        return ClaimedJpegPixels(data, size);
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size > static_cast<std::size_t>(INT32_MAX) ||
        stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 0) {
        return 0;
    }
    // A BMP's height is negative when its rows are stored top row first.
    return static_cast<std::uint64_t>(width) *
           static_cast<std::uint64_t>(std::abs(std::int64_t{height}));
}

std::string ScratchImagePath() {
    static const std::string path =
        (kestrow::fuzz::MakeScratchFolder("load_image") / "input.img").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrow;
    if (ClaimedPixels(data, size) > MaxFuzzPixels) {
        return -1;
    }
    const std::string path = ScratchImagePath();
    fuzz::WriteBytes(path, data, size);
    try {
        fuzz::CheckWellFormed(LoadImage(path, 16));
    } catch (const ImageLoadError& error) {
        const std::string message = error.what();
        fuzz::CheckFuzz(!message.empty(), "ImageLoadError without a message");
        fuzz::CheckFuzz(message.back() != ' ', "ImageLoadError whose reason is empty");
    } catch (const std::exception& error) {
        fuzz::FailFuzz(std::string("LoadImage let out a non-load error: ") + error.what());
    }
    return 0;
}
