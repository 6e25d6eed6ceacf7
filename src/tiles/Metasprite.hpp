#pragma once

#include "base/Bytes.hpp"

#include <cstdint>
#include <vector>

namespace kestrow {

// A metasprite: a frame's table of hardware sprites as the console library's metasprite call
// walks it. Each entry is three bytes, dx, dy and tile: the sprite is drawn at the call's
// x + dx, y + dy (dx and dy signed, two's complement) showing tile `tile` of the sprite half of
// video memory. The byte 0x80 where the next dx would be ends the table, so dx is never -128.

// One entry of a frame's table.
struct MetaspriteEntry {
    std::int32_t Dx = 0;
    std::int32_t Dy = 0;
    std::int32_t Tile = 0;

    friend bool operator==(const MetaspriteEntry&, const MetaspriteEntry&) = default;
};

inline constexpr std::uint8_t MetaspriteEnd = 0x80;
// The largest offset an entry holds either way.
inline constexpr std::int32_t MaxSpriteOffset = 127;

// Throws std::runtime_error when the entry does not fit its bytes: an offset outside -127..127
// or a tile outside 0-255.
void CheckMetaspriteEntry(const MetaspriteEntry& entry);

// The binary table file: a little-endian 16-bit offset per frame from the file's start, then
// the frames back to back, each its entries' bytes and the end marker; so the first offset, just
// past the offsets, tells how many frames there are. Encoding throws std::runtime_error when an
// offset would pass 65535 or an entry does not fit; decoding throws when the offsets do not fit
// the file or a frame runs off its end.
Bytes EncodeMetaspriteBin(const std::vector<std::vector<MetaspriteEntry>>& frames);
std::vector<std::vector<MetaspriteEntry>> DecodeMetaspriteBin(const Bytes& file);

} // namespace kestrow
