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
#include "image/PngPalette.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

bool HasPcxExtension(const std::string& path) {
    return path.size() >= 4 && ToLowerAscii(path.substr(path.size() - 4)) == ".pcx";
}

// For each entry of the image's palette, the indices of the file's palette whose colour and
// opacity some pixel of that entry has.
std::vector<std::vector<std::uint8_t>> FindFileIndices(const IndexedImage& image,
                                                       const std::vector<std::uint8_t>& alpha,
                                                       const std::vector<RgbaColor>& filePalette) {
    // Which opacities the pixels of each entry have.
    std::vector<std::array<bool, 256>> seen(image.Palette.size());
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        seen[image.Pixels[i]][alpha.empty() ? 255 : alpha[i]] = true;
    }
    std::vector<std::vector<std::uint8_t>> indices(image.Palette.size());
    for (std::size_t entry = 0; entry < image.Palette.size(); ++entry) {
        const Color& colour = image.Palette[entry];
        for (std::size_t k = 0; k < filePalette.size() && k < 256; ++k) {
            const RgbaColor& stored = filePalette[k];
            if (Color{stored.R, stored.G, stored.B} == colour && seen[entry][stored.A]) {
                indices[entry].push_back(static_cast<std::uint8_t>(k));
            }
        }
    }
    return indices;
}

} // namespace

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

AnnotatedImage LoadAnnotatedImage(const std::string& path, std::int32_t maxColours) {
    Bytes bytes = ReadImageFile(path);
    AnnotatedImage loaded;
    if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
        loaded.Image = std::move(*image);
        return loaded;
    }
    const std::optional<std::vector<RgbaColor>> filePalette = ReadPngPalette(bytes);
    const DecodedRgba decoded = DecodeToRgba(PrepareDecoderInput(std::move(bytes)));
    loaded.Image = NumberColours(decoded, maxColours);
    const std::size_t count = loaded.Image.Pixels.size();
    const std::uint8_t* rgba = decoded.Pixels.get();
    bool anyClear = false;
    for (std::size_t i = 0; i < count && !anyClear; ++i) {
        anyClear = rgba[4 * i + 3] != 255;
    }
    if (anyClear) {
        loaded.Alpha.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            loaded.Alpha[i] = rgba[4 * i + 3];
        }
    }
    if (filePalette) {
        loaded.FileIndicesOfEntry = FindFileIndices(loaded.Image, loaded.Alpha, *filePalette);
    }
    return loaded;
}

} // namespace kestrow
