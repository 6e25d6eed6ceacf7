// Images that the decoder reads: PNG, GIF, JPEG and BMP files of other depths, decoded to RGBA
// and given a palette of their distinct colours in order of first appearance.
#include "image/DecodedImage.hpp"

#include "base/Memory.hpp"
#include "image/DecoderGuards.hpp"
#include "image/ImageLimits.hpp"
#include "image/StbImage.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stb/stb_image.h>

namespace kestrow {
namespace {

// Palette indices are one byte, so no image can use more colours than this.
constexpr std::int32_t MaxIndexableColours = 256;

// The red, green and blue bytes of an RGBA pixel read as one word; the alpha byte is no part of
// a colour.
constexpr std::uint32_t RgbBytes =
    std::endian::native == std::endian::little ? 0x00FFFFFF : 0xFFFFFF00;
// Has alpha bits, so it is never a colour key.
constexpr std::uint32_t NoColour = ~RgbBytes;

struct ColourSlot {
    std::uint32_t Key = NoColour;
    std::uint8_t Index = 0;
};

} // namespace

DecodedRgba DecodeToRgba(DecoderInput input) {
    if (input.File.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ImageLoadError("Couldn't decode image: file too large");
    }
    const stbi_uc* file = input.File.data();
    const auto fileSize = static_cast<int>(input.File.size());
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // The header alone gives the size, as the decoder reads it: a BMP's height is negative when
    // its rows are stored top row first. Sizes the decoder refuses by itself (none, more than it
    // takes in one direction, or more than it counts) are left to it, and so is a file it cannot
    // read at all.
    if (stbi_info_from_memory(file, fileSize, &width, &height, &channelsInFile) != 0) {
        const std::int64_t columns = width;
        const std::int64_t rows = std::abs(std::int64_t{height});
        if (columns >= 1 && rows >= 1 && columns <= DecoderMaxDimension &&
            rows <= DecoderMaxDimension && !DecoderRefusesSize(input.File, columns, rows)) {
            CheckImageSize(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows));
        }
    }
    ResetDecoderState();
    DecodedRgba decoded;
    decoded.Pixels =
        RgbaBuffer(stbi_load_from_memory(file, fileSize, &width, &height, &channelsInFile, 4),
                   &stbi_image_free);
    input.File = Bytes();
    if (!decoded.Pixels) {
        if (DecoderRanOutOfMemory()) {
            throw std::bad_alloc();
        }
        // A few of the decoder's refusals set no reason, or an empty one.
        const char* reason = stbi_failure_reason();
        throw ImageLoadError(std::string("Couldn't decode image: ") +
                             (reason != nullptr && *reason != '\0' ? reason : "corrupt file"));
    }
    if (input.UnseenFault) {
        throw ImageLoadError(*input.UnseenFault);
    }
    CheckImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    // The decoder delivers a BMP of height 0 as an image without pixels; nothing can use one.
    if (width < 1 || height < 1) {
        throw ImageLoadError("Couldn't decode image: empty image (" + std::to_string(width) + "x" +
                             std::to_string(height) + " pixels)");
    }
    decoded.Width = width;
    decoded.Height = height;
    return decoded;
}

IndexedImage LoadDecodedImage(DecoderInput input, std::int32_t maxColours) {
    const DecodedRgba decoded = DecodeToRgba(std::move(input));
    const std::int32_t width = decoded.Width;
    const std::int32_t height = decoded.Height;

    // More colours than one-byte indices can address are never allowed, whatever was asked.
    const std::int32_t limit = std::min(maxColours, MaxIndexableColours);

    IndexedImage image;
    image.Width = width;
    image.Height = height;
    const std::size_t pixelCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    ReserveLarge(image.Pixels, pixelCount);
    image.Pixels.assign(pixelCount, 0);

    // The colour index: open addressing over twice as many slots as colours may be stored, so
    // it never fills up or grows, and nearly every pixel finds its colour in its first slot.
    // A colour is keyed by its red, green and blue bytes as they lie in memory, read as one
    // word with the alpha byte masked off: the same three bytes as the key R * 65536 + G * 256
    // + B, without assembling it.
    const std::size_t slotCount = std::bit_ceil(2 * static_cast<std::size_t>(std::max(limit, 1)));
    const int slotShift = 32 - std::countr_zero(slotCount);
    std::vector<ColourSlot> indexOfColour(slotCount);
    ColourSlot* slots = indexOfColour.data();

    const std::uint8_t* rgba = decoded.Pixels.get();
    std::uint8_t* out = image.Pixels.data();
    for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, rgba, 4);
        const std::uint32_t key = word & RgbBytes;
        std::size_t slot = (key * 0x9E3779B1u) >> slotShift;
        if (slots[slot].Key == key) {
            out[i] = slots[slot].Index;
            continue;
        }
        while (slots[slot].Key != key && slots[slot].Key != NoColour) {
            slot = (slot + 1) & (slotCount - 1);
        }
        if (slots[slot].Key == NoColour) {
            if (static_cast<std::int64_t>(image.Palette.size()) >= limit) {
                throw ImageLoadError(
                    "Image uses more than " + std::to_string(limit) +
                    " colours -- reduce it to an indexed palette first (this is also why "
                    "indexed BMP is the recommended input format).");
            }
            slots[slot] = ColourSlot{key, static_cast<std::uint8_t>(image.Palette.size())};
            image.Palette.push_back(Color{rgba[0], rgba[1], rgba[2]});
        }
        out[i] = slots[slot].Index;
    }
    return image;
}

} // namespace kestrow
