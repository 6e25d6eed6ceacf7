#pragma once

#include "base/Bytes.hpp"
#include "image/DecodedImage.hpp"

#include <string>

namespace kestrow {

// The steps every image reader takes before it decodes a file.

// The file's bytes; refuses a PCX name without opening the file, and reports a read failure as a
// load failure.
Bytes ReadImageFile(const std::string& path);

// What the decoder is to read for a file whose bytes are `bytes`, after the checks that stand in
// where the decoder would misbehave on it (each throws ImageLoadError).
DecoderInput PrepareDecoderInput(Bytes bytes);

} // namespace kestrow
