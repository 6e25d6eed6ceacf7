// Loading an image: the one way images enter the program. Uncompressed indexed BMP files go to
// kestrow's own reader; every other file is checked for what would make the decoder misbehave and
// then decoded.
#include "base/Ascii.hpp"
#include "base/Files.hpp"
#include "image/BmpReader.hpp"
#include "image/DecodedImage.hpp"
#include "image/DecoderGuards.hpp"
#include "image/ImageLimits.hpp"
#include "image/IndexedImage.hpp"

#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

bool HasPcxExtension(const std::string& path) {
    return path.size() >= 4 && ToLowerAscii(path.substr(path.size() - 4)) == ".pcx";
}

} // namespace

void CheckImageSize(std::uint64_t width, std::uint64_t height) {
    if (width * height > MaxImagePixels) {
        throw ImageLoadError("Image is " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels, more than the " + std::to_string(MaxImagePixels) +
                             " (16384x16384) that can be loaded.");
    }
}

IndexedImage LoadImage(const std::string& path, std::int32_t maxColours) {
    if (HasPcxExtension(path)) {
        throw ImageLoadError("PCX is not supported by this build -- re-save as BMP, PNG or GIF.");
    }
    {
        Bytes bytes;
        try {
            bytes = ReadWholeFile(path);
        } catch (const std::runtime_error& error) {
            throw ImageLoadError(error.what());
        }
        if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
            if (bytes.size() >= BmpMinimumSize) {
                if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
                    return std::move(*image);
                }
            }
            CheckDecodedBmpLength(bytes);
        }
        CheckJpegHuffmanTables(bytes);
        CheckPngChunkLengths(bytes);
    }
    // The decoder opens the file again by name; the bytes above are already released.
    return LoadDecodedImage(path, maxColours);
}

} // namespace kestrow
