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
#include "image/Picture.hpp"
#include "image/PngReader.hpp"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

bool HasPcxExtension(const std::string& path) {
    return path.size() >= 4 && ToLowerAscii(path.substr(path.size() - 4)) == ".pcx";
}

// The file's bytes, with a read failure reported as a load failure.
Bytes ReadImageFile(const std::string& path) {
    if (HasPcxExtension(path)) {
        throw ImageLoadError("PCX is not supported by this build -- re-save as BMP, PNG or GIF.");
    }
    try {
        return ReadWholeFile(path);
    } catch (const std::runtime_error& error) {
        throw ImageLoadError(error.what());
    }
}

// The checks that stand in where the decoder would misbehave on the file.
void CheckBeforeDecoding(const Bytes& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        CheckDecodedBmpLength(bytes);
    }
    CheckJpegHuffmanTables(bytes);
    CheckPngChunkLengths(bytes);
}

Picture PictureOfIndexedImage(IndexedImage image) {
    Picture picture;
    picture.Width = image.Width;
    picture.Height = image.Height;
    for (const Color& colour : image.Palette) {
        picture.Palette.push_back(RgbaColor{colour.R, colour.G, colour.B, 255});
    }
    picture.Pixels.reserve(image.Pixels.size());
    for (const std::uint8_t entry : image.Pixels) {
        picture.Pixels.push_back(picture.Palette[entry]);
    }
    picture.Indices = std::move(image.Pixels);
    return picture;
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
    {
        const Bytes bytes = ReadImageFile(path);
        if (bytes.size() >= BmpMinimumSize && bytes[0] == 'B' && bytes[1] == 'M') {
            if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
                return std::move(*image);
            }
        }
        CheckBeforeDecoding(bytes);
    }
    // The decoder opens the file again by name; the bytes above are already released.
    return LoadDecodedImage(path, maxColours);
}

Picture LoadPicture(const std::string& path) {
    {
        const Bytes bytes = ReadImageFile(path);
        if (bytes.size() >= BmpMinimumSize && bytes[0] == 'B' && bytes[1] == 'M') {
            if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
                return PictureOfIndexedImage(std::move(*image));
            }
        }
        if (IsPngFile(bytes)) {
            if (std::optional<Picture> picture = ReadIndexedPng(bytes)) {
                return std::move(*picture);
            }
        }
        CheckBeforeDecoding(bytes);
    }
    const DecodedRgba decoded = DecodeToRgba(path);
    Picture picture;
    picture.Width = decoded.Width;
    picture.Height = decoded.Height;
    const std::size_t count =
        static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Height);
    picture.Pixels.resize(count);
    std::memcpy(picture.Pixels.data(), decoded.Pixels.get(), 4 * count);
    return picture;
}

} // namespace kestrow
