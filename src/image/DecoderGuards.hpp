#pragma once

#include "base/Bytes.hpp"

namespace kestrow {

// Checks of a file's bytes before the image decoder reads it. Each throws ImageLoadError for a
// file the decoder would misbehave on, and returns without a word for every other file, including
// those the decoder refuses by itself.

// A BMP whose pixel rows are cut off.
void CheckDecodedBmpLength(const Bytes& bytes);
// A JPEG with a Huffman table of more than 256 codes, or a scan that decodes with a table the
// file never defines.
void CheckJpegHuffmanTables(const Bytes& bytes);
// A PNG whose image data chunk runs past the end of the file.
void CheckPngChunkLengths(const Bytes& bytes);

} // namespace kestrow
