// Loading a picture as the paint program stored it, for kestrow-prepare: the palette and each
// pixel's entry where the file has them, else the decoder's RGBA. And loading an image as kestrow
// does, for kestrow-inspect check, with the opacity and an indexed PNG's own indices beside it.
#include "image/BmpReader.hpp"
#include "image/DecodedImage.hpp"
#include "image/ImageFile.hpp"
#include "image/Picture.hpp"
#include "image/PngReader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrow {
namespace {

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

// For each entry of the image's palette, the indices of the indexed PNG's palette that its pixels
// have; nothing when the file's own reading does not give the image's colours pixel for pixel.
std::vector<std::vector<std::uint8_t>> FindFileIndices(const IndexedImage& image,
                                                       const Picture& indexed) {
    if (indexed.Indices.size() != image.Pixels.size()) {
        return {};
    }
    std::vector<std::vector<bool>> used(image.Palette.size(),
                                        std::vector<bool>(indexed.Palette.size(), false));
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const RgbaColor& stored = indexed.Pixels[i];
        if (Color{stored.R, stored.G, stored.B} != image.Palette[image.Pixels[i]]) {
            return {};
        }
        used[image.Pixels[i]][indexed.Indices[i]] = true;
    }
    std::vector<std::vector<std::uint8_t>> indices(image.Palette.size());
    for (std::size_t entry = 0; entry < used.size(); ++entry) {
        for (std::size_t k = 0; k < used[entry].size(); ++k) {
            if (used[entry][k]) {
                indices[entry].push_back(static_cast<std::uint8_t>(k));
            }
        }
    }
    return indices;
}

} // namespace

Picture LoadPicture(const std::string& path) {
    DecoderInput input;
    {
        Bytes bytes = ReadImageFile(path);
        if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
            return PictureOfIndexedImage(std::move(*image));
        }
        if (IsPngFile(bytes)) {
            if (std::optional<Picture> picture = ReadIndexedPng(bytes)) {
                return std::move(*picture);
            }
        }
        input = PrepareDecoderInput(std::move(bytes));
    }
    const DecodedRgba decoded = DecodeToRgba(std::move(input));
    Picture picture;
    picture.Width = decoded.Width;
    picture.Height = decoded.Height;
    const std::size_t count =
        static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Height);
    picture.Pixels.resize(count);
    std::memcpy(picture.Pixels.data(), decoded.Pixels.get(), 4 * count);
    return picture;
}

AnnotatedImage LoadAnnotatedImage(const std::string& path, std::int32_t maxColours) {
    Bytes bytes = ReadImageFile(path);
    AnnotatedImage loaded;
    if (std::optional<IndexedImage> image = ReadIndexedBmp(bytes)) {
        loaded.Image = std::move(*image);
        return loaded;
    }
    // The indices are an addition: a file that only kestrow's decoder reads is loaded without.
    std::optional<Picture> indexed;
    if (IsPngFile(bytes)) {
        try {
            indexed = ReadIndexedPng(bytes);
        } catch (const ImageLoadError&) {
        }
    }
    const DecodedRgba decoded = DecodeToRgba(PrepareDecoderInput(std::move(bytes)));
    loaded.Image = NumberColours(decoded, maxColours);
    const std::size_t count = loaded.Image.Pixels.size();
    const std::uint8_t* rgba = decoded.Pixels.get();
    for (std::size_t i = 0; i < count; ++i) {
        if (rgba[4 * i + 3] != 255) {
            loaded.Alpha.resize(count);
            for (std::size_t k = 0; k < count; ++k) {
                loaded.Alpha[k] = rgba[4 * k + 3];
            }
            break;
        }
    }
    if (indexed) {
        loaded.FileIndicesOfEntry = FindFileIndices(loaded.Image, *indexed);
    }
    return loaded;
}

} // namespace kestrow
