#pragma once

#include "image/IndexedImage.hpp"

#include <string>

namespace kestrow {

// Decodes the file at `path` to RGBA and numbers its distinct colours (red, green and blue; alpha
// is no part of a colour) in order of first appearance from the top-left pixel. Throws
// ImageLoadError with the decoder's reason, for an image past the size limit, or for more than
// maxColours colours.
IndexedImage LoadDecodedImage(const std::string& path, std::int32_t maxColours);

} // namespace kestrow
