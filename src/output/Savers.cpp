#include "output/Savers.hpp"

#include "base/Files.hpp"
#include "base/Memory.hpp"
#include "tiles/Planar.hpp"
#include "tiles/Tilemap.hpp"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace kestrow {
namespace {

// The packets of all elements back to back, sized once up front.
template <typename Element, typename Packer>
Bytes Flatten(const std::vector<Element>& elements, Packer pack) {
    using Packet = std::invoke_result_t<Packer&, const Element&>;
    constexpr std::size_t packetSize = std::tuple_size_v<Packet>;
    Bytes bytes;
    ReserveLarge(bytes, elements.size() * packetSize);
    bytes.resize(elements.size() * packetSize);
    std::uint8_t* out = bytes.data();
    for (const Element& element : elements) {
        const Packet packet = pack(element);
        std::copy(packet.begin(), packet.end(), out);
        out += packetSize;
    }
    return bytes;
}

// A format that passed the support test but that has no codec in the catalogue.
[[noreturn]] void ThrowUnhandledFormat(CompressionFormat format) {
    throw std::runtime_error(std::string(CompressionFormatName(format)) +
                             " has no case in this switch -- SupportsTiles/SupportsTilemap must "
                             "be out of sync with it.");
}

} // namespace

std::vector<std::uint8_t> EncodeTilesBin(const std::vector<Tile>& tiles, CompressionFormat format,
                                         Encoding encoding) {
    if (!SupportsTiles(format)) {
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 " doesn't support tile data.");
    }
    const CompressionFormatInfo* row = FindCompressionFormat(format);
    if (row == nullptr || row->Tiles.Encode == nullptr) {
        ThrowUnhandledFormat(format);
    }
    // Every tile format encodes the one flat planar stream.
    const auto encode = encoding == Encoding::Smallest && row->Tiles.Smallest != nullptr
                            ? row->Tiles.Smallest
                            : row->Tiles.Encode;
    return encode(Flatten(tiles, PackTilePlanar));
}

std::optional<std::string> TilemapRefusal(const std::vector<TilemapEntry>& tilemap,
                                          CompressionFormat format, std::int32_t tileOffset) {
    if (!SupportsTilemap(format)) {
        return std::string(CompressionFormatName(format)) + " doesn't support tilemap data.";
    }
    // Every index is range-tested, with or without an offset: a word keeps only 9 bits of it, and
    // a map naming tile 512 as tile 0 would show the wrong tiles without a word of warning.
    return TileIndexRangeRefusal(tilemap, tileOffset);
}

std::vector<std::uint8_t> EncodeTilemapBin(const std::vector<TilemapEntry>& tilemap,
                                           std::int32_t tilesWide, CompressionFormat format,
                                           std::int32_t tileOffset, Encoding encoding) {
    if (const std::optional<std::string> refusal = TilemapRefusal(tilemap, format, tileOffset)) {
        throw std::runtime_error(*refusal);
    }
    // The word stream is built from the offset indices, so compressed tilemaps carry them too.
    const Bytes words = Flatten(tilemap, [tileOffset](TilemapEntry entry) {
        entry.TileIndex += tileOffset;
        return PackTilemapEntry(entry);
    });
    const TilemapCodec& codec = FindCompressionFormat(format)->Tilemap;
    const auto encode =
        encoding == Encoding::Smallest && codec.Smallest != nullptr ? codec.Smallest : codec.Encode;
    return encode(words, tilesWide);
}

void SaveTilesBin(const std::string& path, const std::vector<Tile>& tiles,
                  CompressionFormat format) {
    WriteBinaryFile(path, EncodeTilesBin(tiles, format));
}

void SaveTilemapBin(const std::string& path, const std::vector<TilemapEntry>& tilemap,
                    std::int32_t tilesWide, CompressionFormat format, std::int32_t tileOffset) {
    WriteBinaryFile(path, EncodeTilemapBin(tilemap, tilesWide, format, tileOffset));
}

void SavePaletteBin(const std::string& path, const std::vector<Color>& palette,
                    PaletteFormat format) {
    WriteBinaryFile(path, EncodePaletteBin(palette, format));
}

} // namespace kestrow
