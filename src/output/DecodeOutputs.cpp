/*
 * Reads tile, tilemap and palette files back into tiles, tilemap entries and colours. Each file is
 * first decompressed by its format into a flat stream, and that stream is then cut into fixed-size
 * records: 32-byte planar tiles or 2-byte name-table words. Palette bytes are expanded to 8-bit
 * channel levels. GuessCompressionFormatFromPath picks a format by matching a file's extension
 * against each format's catalogued extension.
 */
#include "output/DecodeOutputs.hpp"

#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// GuessCompressionFormatFromPath tries every CompressionFormat obtained by casting the values 0 to
// 8.
constexpr std::int32_t FormatCount = 9;

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The flat planar stream a tile file holds, before it is cut into tiles.
Bytes DecodePlanarStream(const Bytes& file, CompressionFormat format) {
    // The uncompressed case returns a copy of the file as it is. Formats with no tile decoder fall
    // to the default and throw a message naming the format.
    switch (format) {
    case CompressionFormat::Uncompressed:
        return file;
    case CompressionFormat::Stc0:
        return DecompressStc0(file);
    case CompressionFormat::Stc4:
        return DecompressStc4(file);
    case CompressionFormat::PsGaiden:
        return DecompressPsGaiden(file);
    case CompressionFormat::Zx7:
        return DecompressZx7(file);
    case CompressionFormat::ApLib:
        return DecompressApLib(file);
    case CompressionFormat::Raw1Bpp:
        return DecompressRaw1Bpp(file);
    case CompressionFormat::Raw2Bpp:
        return DecompressRaw2Bpp(file);
    default:
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 " doesn't support tile data.");
    }
}

// Each 2-bit field, from bits 0-1, 2-3 and 4-5, is scaled by 85 to 0, 85, 170 or 255 and fills
// Color's first three fields in that order. For example, 0x06 gives 170, 85, 0; bits 6 and 7 are
// ignored.
Color FromSmsColorByte(std::uint8_t value) {
    const auto level = [value](int shift) {
        return static_cast<std::uint8_t>(((value >> shift) & 3) * 85);
    };
    return Color{level(0), level(2), level(4)};
}

// Each 4-bit nibble, from bits 0-3, 4-7 and 8-11, is scaled by 17 to 0-255; bits 12-15 are
// ignored.
Color FromGgColorWord(std::uint16_t value) {
    const auto level = [value](int shift) {
        return static_cast<std::uint8_t>(((value >> shift) & 0xF) * 17);
    };
    return Color{level(0), level(4), level(8)};
}

} // namespace

// An empty stream gives no tiles rather than an error.
std::vector<Tile> UnpackTilesPlanar(const std::vector<std::uint8_t>& planar) {
    if (planar.size() % 32 != 0) {
        throw std::runtime_error("Tile data of " + std::to_string(planar.size()) +
                                 " bytes is not a whole number of 32-byte tiles.");
    }
    std::vector<Tile> tiles(planar.size() / 32);
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const std::uint8_t* record = planar.data() + 32 * t;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                std::uint8_t index = 0;
                // Each 8-pixel row is 4 bytes, one per bitplane, with bit 7 the leftmost pixel;
                // plane k supplies bit k of the index. For row bytes 0x80, 0x00, 0x80, 0x00, pixel
                // 0 is 1 | 4 = 5.
                for (int plane = 0; plane < 4; ++plane) {
                    const int bit = (record[4 * y + plane] >> (7 - x)) & 1;
                    index = static_cast<std::uint8_t>(index | (bit << plane));
                }
                tiles[t].Pixels[static_cast<std::size_t>(8 * y + x)] = index;
            }
        }
    }
    return tiles;
}

std::vector<TilemapEntry> UnpackTilemapWords(const std::vector<std::uint8_t>& words) {
    if (words.size() % 2 != 0) {
        throw std::runtime_error("Tilemap data of " + std::to_string(words.size()) +
                                 " bytes is not a whole number of 2-byte words.");
    }
    std::vector<TilemapEntry> entries(words.size() / 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The two bytes are read little-endian. Bytes 0x05 0x0A make the word 0x0A05: tile 5, with
        // the horizontal flip and sprite palette bits set.
        const unsigned word = words[2 * i] | (words[2 * i + 1] << 8);
        entries[i].TileIndex = static_cast<std::int32_t>(word & 0x1FF);
        entries[i].HFlip = (word & 0x0200) != 0;
        entries[i].VFlip = (word & 0x0400) != 0;
        entries[i].SpritePalette = (word & 0x0800) != 0;
        entries[i].Priority = (word & 0x1000) != 0;
    }
    return entries;
}

std::vector<Tile> DecodeTilesBin(const std::vector<std::uint8_t>& file, CompressionFormat format) {
    return UnpackTilesPlanar(DecodePlanarStream(file, format));
}

DecodedTilemap DecodeTilemapBin(const std::vector<std::uint8_t>& file, CompressionFormat format) {
    DecodedTilemap decoded;
    // Only the uncompressed, ZX7, aPLib and STM formats hold tilemaps, and only STM also records
    // the map's width.
    switch (format) {
    case CompressionFormat::Uncompressed:
        decoded.Entries = UnpackTilemapWords(file);
        break;
    case CompressionFormat::Zx7:
        decoded.Entries = UnpackTilemapWords(DecompressZx7(file));
        break;
    case CompressionFormat::ApLib:
        decoded.Entries = UnpackTilemapWords(DecompressApLib(file));
        break;
    case CompressionFormat::Stm: {
        const StmDecoded stm = DecompressStm(file);
        decoded.Entries = UnpackTilemapWords(stm.Words);
        decoded.CellsWide = stm.Width;
        break;
    }
    default:
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 " doesn't support tilemap data.");
    }
    return decoded;
}

std::vector<Color> DecodePaletteBin(const std::vector<std::uint8_t>& file, PaletteFormat format) {
    std::vector<Color> colours;
    switch (format) {
    // A Master System palette has one byte per colour, so any length is accepted and an empty file
    // gives no colours.
    case PaletteFormat::Sms:
        for (const std::uint8_t value : file) {
            colours.push_back(FromSmsColorByte(value));
        }
        return colours;
    case PaletteFormat::Gg:
        if (file.size() % 2 != 0) {
            throw std::runtime_error("A Game Gear palette has two bytes per colour, but this one "
                                     "has " +
                                     std::to_string(file.size()) + " bytes.");
        }
        // Game Gear colours are little-endian 16-bit words; the even size checked above guarantees
        // that file[i + 1] exists.
        for (std::size_t i = 0; i < file.size(); i += 2) {
            colours.push_back(
                FromGgColorWord(static_cast<std::uint16_t>(file[i] | (file[i + 1] << 8))));
        }
        return colours;
    default:
        throw std::runtime_error("A palette file is sms or gg; cl123 is a text format only.");
    }
}

std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // The extension includes its dot, so a size under 2 means there is no extension or only a bare
    // ".".
    if (extension.size() < 2) {
        return std::nullopt;
    }
    const std::string wanted = ToLower(extension.substr(1));
    // Comparison ignores case, and the first format whose extension matches wins.
    for (std::int32_t value = 0; value < FormatCount; ++value) {
        const auto format = static_cast<CompressionFormat>(value);
        if (ToLower(CompressionFormatFileExtension(format)) == wanted) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace kestrow
