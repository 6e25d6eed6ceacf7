#pragma once

#include "base/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrow {

// Checks of a file's bytes before the image decoder reads it. Each throws ImageLoadError for a
// file the decoder would misbehave on, and returns without a word for every other file, including
// those the decoder refuses by itself.

// Whether the decoder refuses the file for its size (width x height pixels, as its header says)
// by itself, before it allocates anything: so far known for BMP only. Kestrow's own size limit
// then leaves the refusal to it.
bool DecoderRefusesSize(const Bytes& bytes, std::int64_t width, std::int64_t height);

// A BMP whose pixel rows are cut off.
void CheckDecodedBmpLength(const Bytes& bytes);
// A JPEG with a Huffman table of more than 256 codes, or a scan that decodes with a table the
// file never defines.
void CheckJpegHuffmanTables(const Bytes& bytes);
// A PNG that ends before its end chunk: a chunk that runs past the end of the file (which could
// claim gigabytes of data), or no chunk at all where one must follow.
void CheckPngChunkLengths(const Bytes& bytes);

// The decoder refuses a 16-, 24- or 32-bit BMP whose pixels do not start right after its headers,
// although the format allows a colour table (or any gap) in between. For such a file, a copy
// without the gap, which the decoder reads as the file means; nothing for every other file (a
// depth the decoder does not read keeps its gap, and the decoder's own reason).
std::optional<Bytes> LayOutBmpForDecoder(const Bytes& bytes);

// The decoder does not check PNG checksums. The refusal for a PNG one of whose critical chunks
// (header, palette, image data, end) fails its checksum: the file is damaged. Nothing for every
// other file.
std::optional<std::string> FindPngChecksumFault(const Bytes& bytes);

} // namespace kestrow
