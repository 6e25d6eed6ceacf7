// Loading a picture as the paint program stored it, for kestrow-prepare: the palette and each
// pixel's entry where the file has them, else the decoder's RGBA.
#include "image/BmpReader.hpp"
#include "image/ImageFile.hpp"
#include "image/Picture.hpp"
#include "image/PngReader.hpp"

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

} // namespace kestrow
