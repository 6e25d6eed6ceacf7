#pragma once

#include "base/Bytes.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// The name-table word of one entry, low byte first: bits 0-8 tile number, 9 HFlip, 10 VFlip,
// 11 sprite palette, 12 priority.
std::array<std::uint8_t, 2> PackTilemapEntry(const TilemapEntry& entry);
// Entries from a stream of such words; bits 13-15 are ignored. Throws std::runtime_error when
// the size is not whole words.
std::vector<TilemapEntry> UnpackTilemapWords(const Bytes& words);

// The refusal of the first tile index that the offset moves out of the 9-bit range 0-511, as
// OffsetTilemapTileIndices words it; none when every index fits.
std::optional<std::string> TileIndexRangeRefusal(const std::vector<TilemapEntry>& tilemap,
                                                 std::int32_t offset);

// A copy of the tilemap with offset added to every tile index; throws std::runtime_error when
// a result leaves the 9-bit range 0-511.
std::vector<TilemapEntry> OffsetTilemapTileIndices(const std::vector<TilemapEntry>& tilemap,
                                                   std::int32_t offset);

// Assembler data text: ".dw" lines of wordsPerLine words (all on one line when <= 0).
std::string FormatTilemapAsSmsHex(const std::vector<TilemapEntry>& tilemap,
                                  std::int32_t wordsPerLine);

} // namespace kestrow
