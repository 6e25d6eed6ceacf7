/*
 * Decodes tile, tilemap and palette files through the rows of the format catalogue. RowHolding
 * finds a format's row and refuses it when the format can't hold the contents asked for.
 * DecodeTilesBin and DecodeTilemapBin run that row's decoder and unpack the result into tiles or
 * tilemap entries. The Read functions and DecodePaletteFile pass this work through DecodeFile,
 * which rethrows any std::runtime_error with the path and the format name put in front of its
 * message.
 */
#include "readback/DecodeOutputs.hpp"

#include "base/Files.hpp"
#include "base/Text.hpp"
#include "tiles/Planar.hpp"
#include "tiles/Tilemap.hpp"

#include <stdexcept>

namespace kestrow {
namespace {

// A format with no catalogue row and a format that can't hold these contents get the same message,
// which names the format and the kind of data.
const CompressionFormatInfo& RowHolding(CompressionFormat format, FormatContents contents) {
    const CompressionFormatInfo* row = FindCompressionFormat(format);
    if (row == nullptr || !SupportsContents(format, contents)) {
        throw std::runtime_error(std::string(CompressionFormatName(format)) +
                                 (contents == FormatContents::Tiles
                                      ? " doesn't support tile data."
                                      : " doesn't support tilemap data."));
    }
    return *row;
}

// Runs one decoder on a file's bytes, naming the file and the format when the data is broken.
template <typename Decode>
auto DecodeFile(const std::string& path, const Bytes& file, const std::string& formatName,
                Decode decode) {
    // Catching by const reference to std::runtime_error also catches the decoders' own error types
    // derived from it, and the new message keeps the old one after a colon.
    try {
        return decode(file);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Couldn't read " + Quoted(path) + " as " + formatName + ": " +
                                 error.what());
    }
}

} // namespace

std::vector<Tile> DecodeTilesBin(const Bytes& file, CompressionFormat format) {
    return UnpackTilesPlanar(RowHolding(format, FormatContents::Tiles).Tiles.Decode(file));
}

DecodedTilemap DecodeTilemapBin(const Bytes& file, CompressionFormat format) {
    TilemapStream stream = RowHolding(format, FormatContents::Tilemap).Tilemap.Decode(file);
    // The stream's words become tilemap entries, and CellsWide is passed on as the stream holds
    // it.
    return {UnpackTilemapWords(stream.Words), stream.CellsWide};
}

std::vector<Tile> ReadTilesFile(const std::string& path, CompressionFormat format) {
    // ReadWholeFile runs as an argument, before DecodeFile's try block, so a file that can't be
    // read throws its own error without the "Couldn't read ... as" wrapping.
    return DecodeFile(path, ReadWholeFile(path), CompressionFormatName(format),
                      [&](const Bytes& file) { return DecodeTilesBin(file, format); });
}

DecodedTilemap ReadTilemapFile(const std::string& path, CompressionFormat format) {
    return DecodeFile(path, ReadWholeFile(path), CompressionFormatName(format),
                      [&](const Bytes& file) { return DecodeTilemapBin(file, format); });
}

std::vector<Color> DecodePaletteFile(const std::string& path, const Bytes& file,
                                     PaletteFormat format) {
    // Unlike the tile and tilemap readers, this takes bytes the caller has already read, and names
    // the format with PaletteFormatWord.
    return DecodeFile(path, file, PaletteFormatWord(format),
                      [&](const Bytes& bytes) { return DecodePaletteBin(bytes, format); });
}

} // namespace kestrow
