/*
 * Converts tilemap entries to and from 16-bit name-table words, shifts their tile indices by an
 * offset, and writes them as assembler text. ToTilemapWord is the single packer, shared by
 * PackTilemapEntry and FormatTilemapAsSmsHex, and UnpackTilemapWords reverses its layout.
 * OffsetTilemapTileIndices asks TileIndexRangeRefusal about every entry before it changes any of
 * them, so a refused offset produces no partly shifted copy.
 */
#include "tiles/Tilemap.hpp"

#include <cstdio>
#include <stdexcept>

namespace kestrow {
namespace {

// Bits 0-8 tile number (higher bits dropped), 9 HFlip, 10 VFlip, 11 sprite palette,
// 12 priority, 13-15 zero.
std::uint16_t ToTilemapWord(const TilemapEntry& entry) {
    // The tile index is masked to nine bits, so 513 packs as 1, and -1, after the unsigned cast,
    // packs as 511. As an example, tile 5 with HFlip set gives 0x0205.
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(entry.TileIndex) & 0x1FFu) |
                                      (entry.HFlip ? 1u << 9 : 0u) | (entry.VFlip ? 1u << 10 : 0u) |
                                      (entry.SpritePalette ? 1u << 11 : 0u) |
                                      (entry.Priority ? 1u << 12 : 0u));
}

} // namespace

std::array<std::uint8_t, 2> PackTilemapEntry(const TilemapEntry& entry) {
    const std::uint16_t word = ToTilemapWord(entry);
    // The low byte comes first, so 0x0205 becomes {0x05, 0x02}.
    return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

std::vector<TilemapEntry> UnpackTilemapWords(const Bytes& words) {
    if (words.size() % 2 != 0) {
        throw std::runtime_error("Tilemap data of " + std::to_string(words.size()) +
                                 " bytes is not a whole number of 2-byte words.");
    }
    std::vector<TilemapEntry> entries(words.size() / 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The bytes are promoted to int before the shift, so the high byte keeps its bits.
        const unsigned word = words[2 * i] | (words[2 * i + 1] << 8);
        entries[i].TileIndex = static_cast<std::int32_t>(word & 0x1FF);
        entries[i].HFlip = (word & 0x0200) != 0;
        entries[i].VFlip = (word & 0x0400) != 0;
        entries[i].SpritePalette = (word & 0x0800) != 0;
        entries[i].Priority = (word & 0x1000) != 0;
    }
    return entries;
}

std::optional<std::string> TileIndexRangeRefusal(const std::vector<TilemapEntry>& tilemap,
                                                 std::int32_t offset) {
    for (const TilemapEntry& entry : tilemap) {
        // Summed in 64 bits so that a sum beyond the 32-bit range is refused, and reported with
        // its true value, like any other.
        const std::int64_t sum = static_cast<std::int64_t>(entry.TileIndex) + offset;
        // For example, index 500 with offset 20 sums to 520 and is refused. The first entry out of
        // range ends the scan.
        if (sum < 0 || sum > 511) {
            return "Tile index " + std::to_string(entry.TileIndex) + " + offset " +
                   std::to_string(offset) + " = " + std::to_string(sum) +
                   ", which doesn't fit in the tilemap's 9-bit tile index field (0-511).";
        }
    }
    return std::nullopt;
}

std::vector<TilemapEntry> OffsetTilemapTileIndices(const std::vector<TilemapEntry>& tilemap,
                                                   std::int32_t offset) {
    if (const std::optional<std::string> refusal = TileIndexRangeRefusal(tilemap, offset)) {
        throw std::runtime_error(*refusal);
    }
    // The copy is made only after every entry has passed the check, so the input is never touched.
    std::vector<TilemapEntry> moved = tilemap;
    for (TilemapEntry& entry : moved) {
        // This cannot overflow, because the 64-bit check has already held every sum to 0-511.
        entry.TileIndex += offset;
    }
    return moved;
}

std::string FormatTilemapAsSmsHex(const std::vector<TilemapEntry>& tilemap,
                                  std::int32_t wordsPerLine) {
    std::string text;
    // An empty tilemap yields an empty string, with not even a newline.
    if (tilemap.empty()) {
        return text;
    }
    // A wordsPerLine of zero or less puts every word on a single line.
    const std::size_t perLine =
        wordsPerLine > 0 ? static_cast<std::size_t>(wordsPerLine) : tilemap.size();
    // This is ceiling division: 10 words at 4 per line need 3 lines.
    const std::size_t lines = (tilemap.size() + perLine - 1) / perLine;
    // Each word takes six characters (" $XXXX"), and each line adds ".dw" plus a newline.
    text.reserve(6 * tilemap.size() + 4 * lines);
    char value[8];
    for (std::size_t i = 0; i < tilemap.size(); ++i) {
        if (i % perLine == 0) {
            // The newline goes before each new ".dw", so the text never starts with a blank line.
            text += i == 0 ? ".dw" : "\n.dw";
        }
        // The buffer of 8 holds the six characters plus the terminating null.
        std::snprintf(value, sizeof value, " $%04X",
                      static_cast<unsigned>(ToTilemapWord(tilemap[i])));
        text += value;
    }
    // Only the final line gets its newline here.
    text += '\n';
    return text;
}

} // namespace kestrow
