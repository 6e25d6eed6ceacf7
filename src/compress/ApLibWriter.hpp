#pragma once

// Puts the items that an aPLib parse chose into the stream described in decompress/ApLib.hpp:
// the bits, the bit bytes between the data bytes, and the end marker. Both aPLib encoders write
// through it, so they code an item alike, and measure matches with the same CountAgreeing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrow {

// A stream being written, and the state that decides how the next item is coded.
struct ApLibWriter {
    std::vector<std::uint8_t> Output;
    std::size_t BitByteIndex = 1;
    // The bits of the open bit byte behind a leading 1; 256 or more once eight are held.
    int Accumulator = 1;
    int LastOffset = 0;
    bool AfterMatch = false;
};

// A stream whose first byte, the first byte of the data, is written; room for `expectedSize`
// bytes is reserved.
ApLibWriter StartApLibStream(std::uint8_t firstByte, std::size_t expectedSize);

// Appends the item that puts `length` bytes next. One byte (`byte`) is a literal when `offset`
// is 0 and the byte is not, else a one-byte copy from `offset` back (0 for a zero byte). Two or
// more bytes from `offset` back are a repeat match when the offset is the last offset and the
// previous item is no match, else a short match when they can be one (2 or 3 bytes, 1 to 127
// back), else a long match; the caller keeps to lengths the long match can carry at that offset
// (at least 4 bytes below 128 and from 32000 on, 3 from 1280, 2 from 128).
void WriteApLibItem(ApLibWriter& writer, std::uint8_t byte, int length, int offset);

// How many leading bytes of a[0..] and b[0..] agree, at most `limit`. The ranges may overlap.
int CountAgreeing(const std::uint8_t* a, const std::uint8_t* b, int limit);

// Appends the end marker, fills the last bit byte up with 0 bits and returns the stream.
std::vector<std::uint8_t> FinishApLibStream(ApLibWriter& writer);

} // namespace kestrow
