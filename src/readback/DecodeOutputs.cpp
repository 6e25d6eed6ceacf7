#include "readback/DecodeOutputs.hpp"

#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"
#include "tiles/Planar.hpp"
#include "tiles/Tilemap.hpp"

#include <stdexcept>

namespace kestrow {
namespace {

// The flat planar stream a tile file holds, before it is cut into tiles.
Bytes DecodePlanarStream(const Bytes& file, CompressionFormat format) {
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

} // namespace

std::vector<Tile> DecodeTilesBin(const Bytes& file, CompressionFormat format) {
    return UnpackTilesPlanar(DecodePlanarStream(file, format));
}

DecodedTilemap DecodeTilemapBin(const Bytes& file, CompressionFormat format) {
    DecodedTilemap decoded;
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

} // namespace kestrow
