// Loading an image: the one way images enter kestrow. Uncompressed indexed BMP files go to
// kestrow's own reader; every other file is checked for what would make the decoder misbehave and
// then decoded.
#include "base/Files.hpp"
#include "base/Text.hpp"
#include "image/BmpReader.hpp"
#include "image/DecodedImage.hpp"
#include "image/DecoderGuards.hpp"
#include "image/ImageFile.hpp"
#include "image/ImageLimits.hpp"
#include "image/IndexedImage.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

bool HasPcxExtension(const std::string& path) {
    return path.size() >= 4 && ToLowerAscii(path.substr(path.size() - 4)) == ".pcx";
}

} // namespace

Bytes ReadImageFile(const std::string& path) {
    if (HasPcxExtension(path)) {
        throw ImageLoadError("PCX is not supported by this build -- re-save as BMP, PNG or GIF.");
    }
    try {
        return ReadWholeFile(path);
    } catch (const FileError& error) {
        // The system's reason travels along for the programs that show it.
        std::throw_with_nested(ImageLoadError(error.what()));
    }
}

DecoderInput PrepareDecoderInput(Bytes bytes) {
    DecoderInput input;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (std::optional<Bytes> laidOut = LayOutBmpForDecoder(bytes)) {
            bytes = std::move(*laidOut);
        }
        CheckDecodedBmpLength(bytes);
    }
    CheckJpegHuffmanTables(bytes);
    CheckPngChunkLengths(bytes);
    input.UnseenFault = FindPngChecksumFault(bytes);
    input.File = std::move(bytes);
    return input;
}

void CheckImageSize(std::uint64_t width, std::uint64_t height) {
    if (width * height > MaxImagePixels) {
        throw ImageLoadError("Image is " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels, more than the " + std::to_string(MaxImagePixels) +
                             " (16384x16384) that can be loaded.");
    }
}

IndexedImage LoadImage(const std::string& path, std::int32_t maxColours) {
    Bytes bytes = ReadImageFile(path);
    if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
        return std::move(*image);
    }
    // The decoder reads the bytes already in memory, and they are released once it has.
    return LoadDecodedImage(PrepareDecoderInput(std::move(bytes)), maxColours);
}

} // namespace kestrow
