// Loads arbitrary bytes as an image file, through the indexed BMP reader and the decoder path
// alike. The only failure allowed out is ImageLoadError with a message; an image that loads
// must be well formed.
//
// Inputs whose header claims more than MaxFuzzPixels are passed over: decoding them is correct
// but takes seconds under the sanitizers, and the size limit itself has its own tests.
#include "FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stb/stb_image.h>
#include <string>

namespace {

constexpr std::uint64_t MaxFuzzPixels = std::uint64_t{1} << 22;

std::string ScratchImagePath() {
    static const std::string path =
        (kestrow::fuzz::MakeScratchFolder("load_image") / "input.img").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrow;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size <= static_cast<std::size_t>(INT32_MAX) &&
        stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0 &&
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > MaxFuzzPixels) {
        return -1;
    }
    const std::string path = ScratchImagePath();
    fuzz::WriteBytes(path, data, size);
    try {
        fuzz::CheckWellFormed(LoadImage(path, 16));
    } catch (const ImageLoadError& error) {
        fuzz::CheckFuzz(error.what()[0] != '\0', "ImageLoadError without a message");
    } catch (const std::exception& error) {
        fuzz::FailFuzz(std::string("LoadImage let out a non-load error: ") + error.what());
    }
    return 0;
}
