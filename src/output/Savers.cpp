#include "output/Savers.hpp"

#include "base/Files.hpp"
#include "base/Memory.hpp"
#include "compress/ApLib.hpp"
#include "compress/PsGaiden.hpp"
#include "compress/RawBitplanes.hpp"
#include "compress/Stc0.hpp"
#include "compress/Stc4.hpp"
#include "compress/Stm.hpp"
#include "compress/Zx7.hpp"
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

// A format that passed the support test but that no case below encodes.
[[noreturn]] void ThrowUnhandledFormat(CompressionFormat format) {
    throw std::runtime_error(std::string(CompressionFormatName(format)) +
                             " has no case in this switch -- SupportsTiles/SupportsTilemap must "
                             "be out of sync with it.");
}

// The tiles are packed once into the flat planar stream, which every tile format encodes.
Bytes EncodeTilesAs(const std::vector<Tile>& tiles, CompressionFormat format) {
    Bytes planar = Flatten(tiles, PackTilePlanar);
    switch (format) {
    case CompressionFormat::Uncompressed:
        return planar;
    case CompressionFormat::Stc0:
        return CompressStc0(planar);
    case CompressionFormat::Stc4:
        return CompressStc4(planar);
    case CompressionFormat::PsGaiden:
        return CompressPsGaidenTiles(planar);
    case CompressionFormat::Zx7:
        return CompressZx7(planar);
    case CompressionFormat::ApLib:
        return CompressApLib(planar);
    case CompressionFormat::Raw1Bpp:
        return CompressRaw1Bpp(planar);
    case CompressionFormat::Raw2Bpp:
        return CompressRaw2Bpp(planar);
    default:
        ThrowUnhandledFormat(format);
    }
}

// The word stream is built from the offset indices, so compressed tilemaps carry them too. Every
// index is range-tested, with or without an offset: a word keeps only 9 bits of it, and a map
// naming tile 512 as tile 0 would show the wrong tiles without a word of warning.
Bytes EncodeTilemapAs(const std::vector<TilemapEntry>& tilemap, std::int32_t tilesWide,
                      CompressionFormat format, std::int32_t tileOffset) {
    Bytes stream = Flatten(OffsetTilemapTileIndices(tilemap, tileOffset), PackTilemapEntry);
    switch (format) {
    case CompressionFormat::Uncompressed:
        return stream;
    case CompressionFormat::Zx7:
        return CompressZx7(stream);
    case CompressionFormat::ApLib:
        return CompressApLib(stream);
    case CompressionFormat::Stm:
        return CompressStm(stream, tilesWide);
    default:
        ThrowUnhandledFormat(format);
    }
}

} // namespace

std::vector<std::uint8_t> EncodeTilesBin(const std::vector<Tile>& tiles, CompressionFormat format) {
    if (!SupportsTiles(format)) {
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 " doesn't support tile data.");
    }
    return EncodeTilesAs(tiles, format);
}

std::vector<std::uint8_t> EncodeTilemapBin(const std::vector<TilemapEntry>& tilemap,
                                           std::int32_t tilesWide, CompressionFormat format,
                                           std::int32_t tileOffset) {
    if (!SupportsTilemap(format)) {
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 " doesn't support tilemap data.");
    }
    return EncodeTilemapAs(tilemap, tilesWide, format, tileOffset);
}

void SaveTilesBin(const std::string& path, const std::vector<Tile>& tiles,
                  CompressionFormat format) {
    WriteBinaryFile(path, EncodeTilesBin(tiles, format));
}

void SaveTilemapBin(const std::string& path, const std::vector<TilemapEntry>& tilemap,
                    std::int32_t tilesWide, CompressionFormat format, std::int32_t tileOffset) {
    WriteBinaryFile(path, EncodeTilemapBin(tilemap, tilesWide, format, tileOffset));
}

} // namespace kestrow
