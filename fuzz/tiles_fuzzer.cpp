// Tile extraction and every tile and tilemap file format on small arbitrary images. The tile
// set must rebuild the image exactly; each format either refuses with a runtime_error that has a
// message, or gives a file that decodes back to the uncompressed one.
//
// Input: width (2 bytes, little-endian), height, palette size - 1, option bits, tile offset
// (1 byte signed, or 4 bytes when option bit 5 is set), then pixel values, repeated cyclically
// to fill the image.
#include "FuzzSupport.hpp"
#include "decompress/DecompressError.hpp"
#include "formats/FormatCatalogue.hpp"
#include "output/Savers.hpp"
#include "readback/DecodeOutputs.hpp"
#include "tiles/TileSet.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using kestrow::fuzz::Bytes;
using kestrow::fuzz::CheckFuzz;

// Widths run 1 to 2100 (two bytes modulo 2100, plus 1), and 2100 / 8 rounds up to 263 cells, so
// maps both just under and past the 255-cell STM limit can be drawn.
constexpr std::int32_t MaxWidth = 2100; // wide enough for a map of more than 255 cells
// Caps the pixel count by shrinking the height: a 2100-wide image gets 4096 / 2100 = 1 row.
constexpr std::int32_t MaxPixels = 4096;
// Every format of the catalogue and one value outside them.
int FormatCount() {
    return static_cast<int>(kestrow::CompressionFormatTable().size()) + 1;
}

// One decoded fuzz input: the image plus the extraction switches and the tilemap index offset.
// ReadCase overwrites every default.
struct Case {
    kestrow::IndexedImage Image;
    bool RemoveDuplicates = true;
    bool Mirror = true;
    bool Sprite8x16 = false;
    bool SpritePalette = false;
    bool Priority = false;
    std::int32_t TileOffset = 0;
};

// Too short an input gives nullopt, which the entry point turns into -1, the value libFuzzer takes
// as an input not to keep.
std::optional<Case> ReadCase(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return std::nullopt;
    }
    Case c;
    c.Image.Width = (data[0] | data[1] << 8) % MaxWidth + 1;
    // Height is data[2] % 64 + 1, limited to MaxPixels / Width but never below 1; for example
    // width 100 and data[2] = 63 give min(64, 40) = 40 rows, 4000 pixels.
    c.Image.Height = std::min(data[2] % 64 + 1, std::max(1, MaxPixels / c.Image.Width));
    // From 1 to 256 colours, so every index modulo colours fits in a uint8_t.
    const int colours = data[3] + 1;
    const std::uint8_t options = data[4];
    c.RemoveDuplicates = options & 1;
    c.Mirror = options & 2;
    c.Sprite8x16 = options & 4;
    c.SpritePalette = options & 8;
    c.Priority = options & 16;
    std::size_t next = 5;
    if ((options & 32) != 0) {
        if (size < 9) {
            return std::nullopt;
        }
        // Four bytes, little-endian; the top byte is widened to uint32_t before the shift by 24,
        // so bit 31 can be set without shifting into an int's sign.
        c.TileOffset = static_cast<std::int32_t>(data[5] | data[6] << 8 | data[7] << 16 |
                                                 static_cast<std::uint32_t>(data[8]) << 24);
        next = 9;
    } else {
        // A single signed byte gives offsets from -128 to 127.
        c.TileOffset = static_cast<std::int8_t>(data[5]);
        next = 6;
    }
    for (int k = 0; k < colours; ++k) {
        // Entries differ only in red, which is k, so no two palette indices share a colour.
        c.Image.Palette.push_back({static_cast<std::uint8_t>(k), 0, 0});
    }
    c.Image.Pixels.resize(static_cast<std::size_t>(c.Image.Width) * c.Image.Height);
    // Pixel bytes after the header repeat cyclically; with none left (next == size) the image
    // stays all index 0.
    for (std::size_t i = 0; i < c.Image.Pixels.size() && next < size; ++i) {
        c.Image.Pixels[i] = static_cast<std::uint8_t>(data[next + i % (size - next)] % colours);
    }
    return c;
}

// N is 64 for an 8x8 tile and 128 for an 8x16 sprite, two tiles stacked.
template <std::size_t N>
using Block = std::array<std::uint8_t, N>;

// Row y of a block is bytes 8y to 8y+7.
template <std::size_t N>
Block<N> Mirrored(const Block<N>& block, bool h, bool v) {
    // A vertical flip reverses all N / 8 rows, so for 8x16 the two halves also swap places, as a
    // whole sprite flips.
    Block<N> out;
    constexpr std::size_t rows = N / 8;
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            out[8 * y + x] = block[8 * (v ? rows - 1 - y : y) + (h ? 7 - x : x)];
        }
    }
    return out;
}

template <std::size_t N>
Block<N> StoredBlock(const kestrow::TileSet& set, std::int32_t index) {
    // Joins N / 64 consecutive tiles from index on, top half first; each tile's Pixels must hold
    // exactly 64 values or the copy overruns the block.
    Block<N> block;
    for (std::size_t part = 0; part < N / 64; ++part) {
        const auto& tile = set.Tiles[static_cast<std::size_t>(index) + part].Pixels;
        std::copy(tile.begin(), tile.end(), block.begin() + static_cast<std::ptrdiff_t>(64 * part));
    }
    return block;
}

// The set's shape, that its map and tiles rebuild every cell, and that no block is stored twice,
// plainly or (with mirror matching) mirrored.
template <std::size_t N>
void CheckTileSet(const Case& c, const kestrow::TileSet& set) {
    constexpr std::int32_t tilesPerBlock = N / 64;
    constexpr std::int32_t blockHeight = 8 * tilesPerBlock;
    const kestrow::IndexedImage& image = c.Image;
    // The grid rounds up: width 13 gives 2 tiles wide; height 20 in 8x16 mode gives 2 blocks high.
    CheckFuzz(set.TilesWide == (image.Width + 7) / 8 &&
                  set.TilesHigh == (image.Height + blockHeight - 1) / blockHeight,
              "grid size does not cover the image");
    CheckFuzz(set.Tilemap.size() == static_cast<std::size_t>(set.TilesWide) * set.TilesHigh,
              "tilemap size is not the grid size");
    // In 8x16 mode the tile count must be even.
    CheckFuzz(set.Tiles.size() % tilesPerBlock == 0, "sprite tiles do not come in pairs");

    std::size_t cell = 0;
    for (std::int32_t ty = 0; ty < set.TilesHigh; ++ty) {
        for (std::int32_t tx = 0; tx < set.TilesWide; ++tx, ++cell) {
            const kestrow::TilemapEntry& entry = set.Tilemap[cell];
            // An index must point at the first tile of a block, not past the stored tiles.
            CheckFuzz(entry.TileIndex >= 0 && entry.TileIndex % tilesPerBlock == 0 &&
                          static_cast<std::size_t>(entry.TileIndex) < set.Tiles.size(),
                      "tile index outside the tiles, or not the first of a pair");
            CheckFuzz(entry.SpritePalette == c.SpritePalette && entry.Priority == c.Priority,
                      "palette or priority bit not as asked");
            CheckFuzz((c.RemoveDuplicates && c.Mirror) || (!entry.HFlip && !entry.VFlip),
                      "flip flag without mirror matching");
            // Without duplicate removal cell c owns tiles c * tilesPerBlock onward, in map order.
            CheckFuzz(c.RemoveDuplicates ||
                          static_cast<std::size_t>(entry.TileIndex) == cell * tilesPerBlock,
                      "without duplicate removal a cell does not get its own tile");
            const Block<N> shown =
                Mirrored(StoredBlock<N>(set, entry.TileIndex), entry.HFlip, entry.VFlip);
            for (std::int32_t y = 0; y < blockHeight; ++y) {
                for (std::int32_t x = 0; x < 8; ++x) {
                    const std::int32_t px = 8 * tx + x;
                    const std::int32_t py = blockHeight * ty + y;
                    // Block pixels past the image's right or bottom edge must be index 0.
                    const std::uint8_t want =
                        px < image.Width && py < image.Height
                            ? image.Pixels[static_cast<std::size_t>(py) * image.Width + px]
                            : 0;
                    CheckFuzz(shown[static_cast<std::size_t>(8 * y + x)] == want,
                              "tiles and map do not rebuild the image");
                }
            }
        }
    }

    if (!c.RemoveDuplicates) {
        return;
    }
    // Keyed by block content, so emplace fails for a second block with the same pixels.
    std::map<Block<N>, std::int32_t> stored;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(set.Tiles.size()); i += tilesPerBlock) {
        CheckFuzz(stored.emplace(StoredBlock<N>(set, i), i).second, "a block is stored twice");
    }
    if (!c.Mirror) {
        return;
    }
    // A mirror of a stored block may be stored only as that same block, which happens when the
    // block is symmetric.
    for (const auto& [block, index] : stored) {
        for (const auto& [h, v] : {std::pair{true, false}, {false, true}, {true, true}}) {
            const auto found = stored.find(Mirrored(block, h, v));
            CheckFuzz(found == stored.end() || found->second == index,
                      "a block is stored beside its own mirror image");
        }
    }
}

// Runs one encoder; a refusal must be a runtime_error with a message.
template <typename Encode>
std::optional<Bytes> TryEncode(Encode encode) {
    // A runtime_error counts as a refusal and gives nullopt; any other std::exception is reported
    // through FailFuzz.
    try {
        return encode();
    } catch (const std::runtime_error& error) {
        CheckFuzz(error.what()[0] != '\0', "a save refusal without a message");
        return std::nullopt;
    } catch (const std::exception& error) {
        kestrow::fuzz::FailFuzz(std::string("a save let out a non-runtime error: ") + error.what());
    }
}

void CheckTileFormats(const kestrow::TileSet& set) {
    using namespace kestrow;
    // Uncompressed tiles must never be refused, and take 32 bytes each: 64 pixels of 4 bits.
    const std::optional<Bytes> planar =
        TryEncode([&] { return EncodeTilesBin(set.Tiles, CompressionFormat::Uncompressed); });
    CheckFuzz(planar && planar->size() == 32 * set.Tiles.size(), "uncompressed tiles refused");
    // The loop starts at value 1 and ends at the value past the catalogue, which finds no row and
    // so must be refused.
    for (int value = 1; value < FormatCount(); ++value) {
        const auto format = static_cast<CompressionFormat>(value);
        const CompressionFormatInfo* row = FindCompressionFormat(format);
        const std::optional<Bytes> file =
            TryEncode([&] { return EncodeTilesBin(set.Tiles, format); });
        // A format is expected to accept tiles exactly when its catalogue row has a tile encoder.
        const bool expected = row != nullptr && row->Tiles.Encode != nullptr;
        CheckFuzz(file.has_value() == expected, std::string("tile format ") +
                                                    CompressionFormatName(format) +
                                                    (expected ? " refused" : " accepted"));
        if (!file) {
            continue;
        }
        // Decoded back through the same decoders kestrow-inspect uses, then packed again.
        const Bytes decoded =
            EncodeTilesBin(DecodeTilesBin(*file, format), CompressionFormat::Uncompressed);
        // A format keeping fewer bitplanes gives back only the low ones.
        Bytes want = *planar;
        // Byte i of the planar data is bitplane i % 4; with Bitplanes = 2, bytes 2 and 3 of every
        // group of four must decode as 0.
        for (std::size_t i = 0; i < want.size(); ++i) {
            want[i] = static_cast<std::int32_t>(i % 4) < row->Tiles.Bitplanes ? want[i] : 0;
        }
        CheckFuzz(decoded == want, std::string("tile file in ") + CompressionFormatName(format) +
                                       " does not decode to the tiles");
    }
}

void CheckTilemapFormats(const Case& c, const kestrow::TileSet& set) {
    using namespace kestrow;
    // The words as the hardware reads them, and whether every offset index fits its 9 bits.
    Bytes words;
    bool fits = true;
    for (const TilemapEntry& entry : set.Tilemap) {
        // Summed in 64 bits so a four-byte offset near the int32 limits cannot overflow; index 500
        // with offset 20 gives 520, which does not fit, so every format must refuse this map.
        const std::int64_t index = std::int64_t{entry.TileIndex} + c.TileOffset;
        fits = fits && index >= 0 && index <= 511;
        // Bits 0 to 8 are the index, then horizontal flip, vertical flip, sprite palette and
        // priority in bits 9 to 12.
        const auto word =
            static_cast<std::uint16_t>((index & 0x1FF) | entry.HFlip << 9 | entry.VFlip << 10 |
                                       entry.SpritePalette << 11 | entry.Priority << 12);
        // Low byte first.
        words.push_back(static_cast<std::uint8_t>(word));
        words.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    for (int value = 0; value < FormatCount(); ++value) {
        const auto format = static_cast<CompressionFormat>(value);
        const std::optional<Bytes> file = TryEncode(
            [&] { return EncodeTilemapBin(set.Tilemap, set.TilesWide, format, c.TileOffset); });
        const bool supported = SupportsTilemap(format);
        // STM is expected to accept only maps of at most 255 cells wide.
        const bool expected =
            supported && fits && (format != CompressionFormat::Stm || set.TilesWide <= 255);
        CheckFuzz(file.has_value() == expected, std::string("tilemap format ") +
                                                    CompressionFormatName(format) +
                                                    (expected ? " refused" : " accepted"));
        if (!file) {
            continue;
        }
        // Decoded back through the same decoders kestrow-inspect uses, then packed again.
        const DecodedTilemap map = DecodeTilemapBin(*file, format);
        if (format == CompressionFormat::Stm) {
            // An STM file records the map width, which must come back unchanged.
            CheckFuzz(map.CellsWide == set.TilesWide, "STM tilemap header is not the map width");
        }
        const Bytes decoded =
            EncodeTilemapBin(map.Entries, set.TilesWide, CompressionFormat::Uncompressed, 0);
        CheckFuzz(decoded == words, std::string("tilemap file in ") +
                                        CompressionFormatName(format) +
                                        " does not decode to the tilemap words");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrow;
    const std::optional<Case> c = ReadCase(data, size);
    if (!c) {
        return -1;
    }
    try {
        const TileSet set = ExtractTiles(c->Image, c->RemoveDuplicates, c->Mirror, c->Sprite8x16,
                                         c->SpritePalette, c->Priority);
        // The block size of the checks follows the sprite mode used for extraction.
        if (c->Sprite8x16) {
            CheckTileSet<128>(*c, set);
        } else {
            CheckTileSet<64>(*c, set);
        }
        CheckTileFormats(set);
        CheckTilemapFormats(*c, set);
    } catch (const DecompressError& error) {
        fuzz::FailFuzz(std::string("a saved file does not decode: ") + error.what());
    } catch (const std::exception& error) {
        fuzz::FailFuzz(std::string("extraction threw: ") + error.what());
    }
    return 0;
}
