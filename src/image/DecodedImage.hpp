#pragma once

#include "base/Bytes.hpp"
#include "image/IndexedImage.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrow {

// Four bytes per pixel (red, green, blue, alpha), rows from the top, as the decoder allocated them.
using RgbaBuffer = std::unique_ptr<std::uint8_t, void (*)(void*)>;

struct DecodedRgba {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    RgbaBuffer Pixels{nullptr, nullptr};
};

// What the decoder reads for one file.
struct DecoderInput {
    // The file's bytes, laid out the way the decoder reads them.
    Bytes File;
    // A fault of the file that the decoder does not look for; reported when the decoder has read
    // the file without refusing it, so that the decoder's own reasons come first.
    std::optional<std::string> UnseenFault;
};

// Decodes the file to 8-bit RGBA, releasing its bytes as soon as the pixels exist. Throws
// ImageLoadError with the decoder's reason, the unseen fault, for an image past the size limit,
// or for an image without pixels.
DecodedRgba DecodeToRgba(DecoderInput input);

// Numbers the distinct colours of decoded pixels (red, green and blue; alpha is no part of a
// colour) in order of first appearance from the top-left pixel. Throws TooManyColoursError for
// more than maxColours colours.
IndexedImage NumberColours(const DecodedRgba& decoded, std::int32_t maxColours);

// Decodes the file to RGBA and numbers its colours. Throws ImageLoadError as DecodeToRgba and
// NumberColours do.
IndexedImage LoadDecodedImage(DecoderInput input, std::int32_t maxColours);

} // namespace kestrow
