// PSGaiden encoder (the file is described in decompress/PsGaiden.hpp). Each bitplane of each tile
// is coded on its own:
//   - all rows 0x00 or all 0xFF: codes 00 and 01, even where a copy would do;
//   - else, when the most frequent row byte (the lowest on a tie) fills 3 rows or more, or an
//     earlier bitplane of the tile, plain or inverted, matches 3 rows or more (the first found
//     on a tie, bitplane 0 first and plain before inverted): an exact copy if that bitplane
//     matches all 8 rows, a copy with replaced rows if it matches more rows than the common byte
//     fills, and otherwise the common byte with its mask (which then has at least three bits
//     set, so it never looks like a copy);
//   - else the eight row bytes.
#include "compress/PsGaiden.hpp"

#include <bit>
#include <stdexcept>

namespace kestrow {
namespace {

// One bitplane with row r in byte 7 - r, so that row 0 is the most significant byte.
using Bitplane = std::uint64_t;

constexpr std::uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::size_t MaxTileCount = 65535;

// Bit 7 of every byte of the result is set exactly where that byte of x is zero.
std::uint64_t MarkZeroBytes(std::uint64_t x) {
    const std::uint64_t low = (x & LowSevenBits) + LowSevenBits;
    return ~(low | x | LowSevenBits);
}

int CountEqualRows(Bitplane a, Bitplane b) {
    return std::popcount(MarkZeroBytes(a ^ b));
}

// The mask byte of the rows where a and b agree, row 0 in bit 7.
std::uint8_t MaskEqualRows(Bitplane a, Bitplane b) {
    // Byte 7 - r of the marks holds row r's flag in its bit 0; the multiplication gathers those
    // eight bits into the top byte as bit 7 - r, with no two partial products overlapping.
    const std::uint64_t marks = MarkZeroBytes(a ^ b) >> 7;
    return static_cast<std::uint8_t>((marks * 0x0102040810204080ULL) >> 56);
}

std::uint8_t RowOf(Bitplane plane, int row) {
    return static_cast<std::uint8_t>(plane >> (8 * (7 - row)));
}

// Appends the rows whose bit in mask is clear, row 0 first.
void AppendUnmaskedRows(std::vector<std::uint8_t>& out, Bitplane plane, std::uint8_t mask) {
    for (int row = 0; row < 8; ++row) {
        if ((mask & (0x80u >> row)) == 0) {
            out.push_back(RowOf(plane, row));
        }
    }
}

// Codes bitplane p of a tile (earlier bitplanes in planes[0..p-1]) and returns its method code.
unsigned AppendBitplane(std::vector<std::uint8_t>& out, const Bitplane* planes, int p) {
    const Bitplane plane = planes[p];

    // The most frequent row value; the lowest value wins a tie.
    std::uint8_t common = 0;
    int commonCount = 0;
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t value = RowOf(plane, row);
        const int count = CountEqualRows(plane, value * EveryByte);
        if (count > commonCount || (count == commonCount && value < common)) {
            common = value;
            commonCount = count;
        }
    }

    // Uniform 0x00 and 0xFF bitplanes take codes 0 and 1 whatever they copy.
    if (commonCount == 8 && (common == 0x00 || common == 0xFF)) {
        return common == 0x00 ? 0 : 1;
    }

    // The earlier bitplane, plain or inverted, that matches most rows; the first one found
    // keeps a tie.
    int sourceCount = 0;
    int source = 0;
    bool inverted = false;
    for (int candidate = 0; candidate < p; ++candidate) {
        for (const bool invert : {false, true}) {
            const int count =
                CountEqualRows(plane, invert ? ~planes[candidate] : planes[candidate]);
            if (count > sourceCount) {
                sourceCount = count;
                source = candidate;
                inverted = invert;
            }
        }
    }

    if (commonCount >= 3 || sourceCount >= 3) {
        const Bitplane sourcePlane = inverted ? ~planes[source] : planes[source];
        if (sourceCount == 8) {
            out.push_back(static_cast<std::uint8_t>((inverted ? 0x10 : 0x00) + source));
        } else if (sourceCount > commonCount) {
            const std::uint8_t mask = MaskEqualRows(plane, sourcePlane);
            out.push_back(static_cast<std::uint8_t>((inverted ? 0x40 : 0x20) + source));
            out.push_back(mask);
            AppendUnmaskedRows(out, plane, mask);
        } else {
            const std::uint8_t mask = MaskEqualRows(plane, common * EveryByte);
            out.push_back(mask);
            out.push_back(common);
            AppendUnmaskedRows(out, plane, mask);
        }
        return 2;
    }
    AppendUnmaskedRows(out, plane, 0x00);
    return 3;
}

} // namespace

Bytes CompressPsGaidenTiles(const Bytes& planarTiles) {
    if (planarTiles.size() % 32 != 0) {
        throw std::invalid_argument("PSGaiden compresses whole 32-byte tiles only.");
    }
    const std::size_t tileCount = planarTiles.size() / 32;
    if (tileCount > MaxTileCount) {
        throw std::runtime_error("PSGaiden can't compress more than 65535 tiles.");
    }
    std::vector<std::uint8_t> out;
    out.reserve(2 + 33 * tileCount);
    out.push_back(static_cast<std::uint8_t>(tileCount & 0xFF));
    out.push_back(static_cast<std::uint8_t>(tileCount >> 8));

    for (std::size_t tile = 0; tile < tileCount; ++tile) {
        const std::uint8_t* planar = planarTiles.data() + 32 * tile;
        Bitplane planes[4] = {};
        for (int row = 0; row < 8; ++row) {
            for (int p = 0; p < 4; ++p) {
                planes[p] = (planes[p] << 8) | planar[4 * row + p];
            }
        }
        // The method byte goes first but is known only once all four bitplanes are coded.
        const std::size_t methodAt = out.size();
        out.push_back(0);
        unsigned method = 0;
        for (int p = 0; p < 4; ++p) {
            method = (method << 2) | AppendBitplane(out, planes, p);
        }
        out[methodAt] = static_cast<std::uint8_t>(method);
    }
    return out;
}

} // namespace kestrow
