#pragma once

#include "formats/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"
#include "output/OutputFiles.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Banking: several images converted into one shared tile list, a tilemap each and their common
// palette, so that screens which reuse tiles load them into video memory once. Each image is cut
// as kestrow cuts one image, carrying on from the tiles before it (ExtractTilesAfter), and a
// tile that an earlier image or the base tiles hold, as it is or mirrored, is reused.

// What a banking run reads and writes, settled before any file is opened.
struct BankPlan {
    std::vector<std::string> ImagePaths;
    // Tiles already in video memory, read in before the images and numbered first.
    std::optional<TileFileSource> BaseTiles;
    ExtractionOptions Extraction;
    std::string TilesPath;
    CompressionFormat TilesFormat = CompressionFormat::Uncompressed;
    std::optional<CompressionFormat> TilemapFormat;
    std::vector<std::string> TilemapPaths; // one per image when tilemaps are written
    std::string PalettePath;
    std::optional<PaletteFormat> PaletteFileFormat;          // when a palette file is written
    kestrow::Encoding Encoding = kestrow::Encoding::Default; // of the tile file and tilemaps
    // Images drawn with the first one's colours in another order are renumbered to its order.
    bool Remap = false;
};

// One image's share of the bank.
struct BankedImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<TilemapEntry> Tilemap;
    std::int32_t TilesWide = 0;
    std::int32_t TilesHigh = 0;
    std::size_t NewTiles = 0;
    std::size_t TilesAlone = 0; // the unique tiles of the image converted by itself
    bool Renumbered = false;    // some pixel's entry changed to the first image's order
};

// Every image's tiles in one list, the base tiles first.
struct Bank {
    std::vector<Tile> Tiles;
    std::size_t BaseTiles = 0;
    std::vector<BankedImage> Images;
    std::vector<Color> Palette;
};

// One tilemap path per image, from a pattern in which {name} stands for each image's file name
// without its extension. Throws std::runtime_error for a pattern without {name} when there are
// several images, and for two images of the same name.
std::vector<std::string> TilemapPathsFor(const std::vector<std::string>& imagePaths,
                                         const std::string& pattern);

// Refuses a plan that would write one file twice, or over a file it reads, and an output whose
// folder does not exist (CheckOutputPaths), before anything is read.
void CheckBankPaths(const BankPlan& plan);

// The tiles of a base tile file; with 8x16 blocks they must come in pairs. Throws
// std::runtime_error naming the file when it can't be read or decoded.
std::vector<Tile> ReadBaseTiles(const TileFileSource& source, bool sprite8x16);

// Refuses a palette that differs from the first image's, naming the first entry that does.
void CheckSamePalette(const std::string& firstPath, const std::vector<Color>& first,
                      const std::string& path, const std::vector<Color>& palette);

// A later image in the first image's palette `first`: as it is when the palettes are equal, and
// with `remap` renumbered to the first's order (RenumberToPalette), no pixel changing colour.
// Throws std::runtime_error otherwise: for an image drawn only with colours of `first`, in
// another order, naming --remap; for one with a colour `first` lacks, naming that colour and
// kestrow-prepare, which makes one palette for pictures whose colours differ.
IndexedImage TakeFirstPalette(const std::string& firstPath, const std::vector<Color>& first,
                              const std::string& path, const IndexedImage& image, bool remap);

// Loads and cuts every image of the plan, after the base tiles. Throws std::runtime_error when an
// image can't be loaded, the palettes differ (see TakeFirstPalette) or the base tiles can't be
// read.
Bank BuildBank(const BankPlan& plan);

// Every file the plan writes, in the order it writes them: the tile file (the tiles after the
// base tiles), the tilemaps, the palette file. Throws std::runtime_error, naming the file, when a
// format can't hold its data or a tilemap names a tile past 511; nothing is written here.
std::vector<OutputFile> MakeBankOutputs(const BankPlan& plan, const Bank& bank);

} // namespace kestrow
