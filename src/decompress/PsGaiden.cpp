// Reads the PSGaiden tile file described in decompress/PsGaiden.hpp.
#include "decompress/PsGaiden.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace kestrow {
namespace {

using Rows = std::array<std::uint8_t, 8>;

// Where the reader is, for messages: the tile count, a tile's method byte or one of its bitplanes.
struct Field {
    // Plane holds -2 for the tile count, -1 for a tile's method byte, or 0 to 3 for a bitplane;
    // Field{} names the tile count.
    static constexpr int TileCount = -2;
    static constexpr int MethodByte = -1;
    std::size_t Tile = 0;
    int Plane = TileCount;
};

struct Reader {
    const std::vector<std::uint8_t>& Bytes;
    std::size_t Position = 0;
};

[[noreturn]] void ThrowMalformed(const std::string& what) {
    throw DecompressError("PSGaiden stream: " + what + ".");
}

std::string DescribeField(Field field) {
    if (field.Plane == Field::TileCount) {
        return "tile count";
    }
    return "tile " + std::to_string(field.Tile) +
           (field.Plane == Field::MethodByte ? ", method byte"
                                             : ", bitplane " + std::to_string(field.Plane));
}

// Throws with the position and the field being read, so every truncation message says where the
// stream stopped.
std::uint8_t ReadByte(Reader& reader, Field field) {
    if (reader.Position >= reader.Bytes.size()) {
        ThrowMalformed("truncated at byte " + std::to_string(reader.Position) + " (" +
                       DescribeField(field) + ")");
    }
    return reader.Bytes[reader.Position++];
}

// Rows whose mask bit is set come from `base`; the others are read from the stream.
Rows ReadMaskedRows(Reader& reader, std::uint8_t mask, const Rows& base, Field field) {
    Rows rows{};
    for (int row = 0; row < 8; ++row) {
        // Bit 7 of the mask is row 0: mask 0xC0 takes rows 0 and 1 from base and reads the other
        // six rows in order.
        rows[row] = (mask & (0x80u >> row)) != 0 ? base[row] : ReadByte(reader, field);
    }
    return rows;
}

Rows Invert(Rows rows) {
    for (auto& row : rows) {
        row = static_cast<std::uint8_t>(~row);
    }
    return rows;
}

Rows ReadCompressedBitplane(Reader& reader, const std::array<Rows, 4>& planes, Field field) {
    const std::size_t at = reader.Position;
    // The high nibble is the form and the low nibble the source plane.
    const std::uint8_t first = ReadByte(reader, field);
    const unsigned form = first & 0xF0u;
    const int source = first & 0x0F;
    const bool isCopy =
        source <= 2 && (form == 0x00 || form == 0x10 || form == 0x20 || form == 0x40);
    // Any other byte is itself a mask, and the byte after it fills the masked rows: for 0xF0, rows
    // 0 to 3 get the fill byte and rows 4 to 7 are read.
    if (!isCopy) {
        Rows filled{};
        filled.fill(ReadByte(reader, field));
        return ReadMaskedRows(reader, first, filled, field);
    }
    // Only an earlier plane of the same tile may be copied, so plane 0 can never copy.
    if (source >= field.Plane) {
        ThrowMalformed("byte " + std::to_string(at) + " (" + DescribeField(field) +
                       ") copies bitplane " + std::to_string(source) +
                       ", which does not come before it");
    }
    const bool inverted = form == 0x10 || form == 0x40;
    const Rows base = inverted ? Invert(planes[source]) : planes[source];
    // Forms 0x00 and 0x10 copy the whole plane. Forms 0x20 and 0x40 read a mask next, and rows
    // whose bit is clear come from the stream.
    if (form == 0x00 || form == 0x10) {
        return base;
    }
    const std::uint8_t mask = ReadByte(reader, field);
    return ReadMaskedRows(reader, mask, base, field);
}

} // namespace

std::vector<std::uint8_t> DecompressPsGaiden(const std::vector<std::uint8_t>& stream) {
    Reader reader{stream};
    const std::size_t countLow = ReadByte(reader, Field{});
    const std::size_t count = countLow | std::size_t{ReadByte(reader, Field{})} << 8;

    std::vector<std::uint8_t> out;
    // Every record takes at least one byte, so a short stream cannot make this reserve large.
    out.reserve(32 * std::min(count, stream.size() - 2));
    for (std::size_t tile = 0; tile < count; ++tile) {
        const std::uint8_t method = ReadByte(reader, Field{tile, Field::MethodByte});
        std::array<Rows, 4> planes{};
        for (int plane = 0; plane < 4; ++plane) {
            const Field field{tile, plane};
            // Each plane takes two bits of the method byte, plane 0 in bits 7 and 6. For 0x1B (00
            // 01 10 11), plane 0 is zeros, plane 1 is 0xFF, plane 2 is compressed and plane 3 is
            // eight raw rows.
            switch ((method >> (6 - 2 * plane)) & 3u) {
            case 0:
                planes[plane].fill(0x00);
                break;
            case 1:
                planes[plane].fill(0xFF);
                break;
            case 2:
                planes[plane] = ReadCompressedBitplane(reader, planes, field);
                break;
            default:
                // A zero mask reads all eight rows from the stream.
                planes[plane] = ReadMaskedRows(reader, 0x00, {}, field);
                break;
            }
        }
        // Each tile adds 32 bytes, row by row, with the four planes' bytes of one row together.
        for (int row = 0; row < 8; ++row) {
            for (int plane = 0; plane < 4; ++plane) {
                out.push_back(planes[plane][row]);
            }
        }
    }
    // Bytes left after the counted tiles are rejected rather than ignored.
    if (reader.Position != stream.size()) {
        ThrowMalformed("data continues after the last tile, at byte " +
                       std::to_string(reader.Position));
    }
    return out;
}

} // namespace kestrow
