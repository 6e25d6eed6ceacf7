#pragma once

#include "base/Bytes.hpp"

#include <optional>
#include <string>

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

// The decoder refuses a 16-, 24- or 32-bit BMP whose pixels do not start right after its headers,
// although the format allows a colour table (or any gap) in between. For such a file, a copy
// without the gap, which the decoder reads as the file means; nothing for every other file.
std::optional<Bytes> LayOutBmpForDecoder(const Bytes& bytes);

// The decoder does not check PNG checksums. The refusal for a PNG one of whose critical chunks
// (header, palette, image data, end) fails its checksum: the file is damaged. Nothing for every
// other file.
std::optional<std::string> FindPngChecksumFault(const Bytes& bytes);

} // namespace kestrow
