/*
 * Turns a BankPlan into one shared tile list with a tilemap per image, and then into the bytes of
 * every output file. CheckBankPaths looks only at the plan's paths, before anything is read.
 * BuildBank reads the base tiles first. It then converts each image, brings it into the first
 * image's palette through TakeFirstPalette, and hands the growing tile list through
 * ExtractTilesAfter. The order of the images therefore fixes how the tiles are numbered.
 * MakeBankOutputs encodes the result without writing anything, pairing TilemapPaths, ImagePaths
 * and bank.Images by the same index.
 */
#include "banking/Bank.hpp"

#include "base/Text.hpp"
#include "image/Renumber.hpp"
#include "output/Savers.hpp"
#include "readback/DecodeOutputs.hpp"
#include "tiles/Conversion.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

// Writes a colour as its three channel values for messages: R=3, G=0, B=15 gives "(3,0,15)".
std::string ColorText(const Color& color) {
    return "(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," +
           std::to_string(color.B) + ")";
}

} // namespace

std::vector<std::string> TilemapPathsFor(const std::vector<std::string>& imagePaths,
                                         const std::string& pattern) {
    // The expansion itself, and any refusal of the pattern, happen inside ExpandPatternForInputs;
    // the braced list only describes this use to it.
    return ExpandPatternForInputs(imagePaths, pattern,
                                  {"--tilemaps", "tilemap", "maps/{name}.stmcompr", "image"});
}

// Files that are read (the images, the base tiles) carry false in the third field, and files that
// are written carry true.
void CheckBankPaths(const BankPlan& plan) {
    std::vector<NamedFile> files;
    for (const std::string& image : plan.ImagePaths) {
        files.push_back({image, "an image", false});
    }
    if (plan.BaseTiles) {
        files.push_back({plan.BaseTiles->Path, "the base tiles", false});
    }
    files.push_back({plan.TilesPath, "the tile file", true});
    // Indexes ImagePaths by the tilemap's position, so TilemapPaths must be empty or no longer
    // than ImagePaths.
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        files.push_back(
            {plan.TilemapPaths[i], "the tilemap of " + Quoted(plan.ImagePaths[i]), true});
    }
    // PalettePath is checked only when a palette file will actually be written.
    if (plan.PaletteFileFormat) {
        files.push_back({plan.PalettePath, "the palette file", true});
    }
    CheckOutputPaths(files);
}

std::vector<Tile> ReadBaseTiles(const TileFileSource& source, bool sprite8x16) {
    std::vector<Tile> tiles = ReadTilesFile(source.Path, source.Format);
    // Only 8x16 blocks need pairs: with -sprite8x16, a base file of 7 tiles is refused, while 7
    // tiles without it pass.
    if (sprite8x16 && tiles.size() % 2 != 0) {
        throw std::runtime_error("-sprite8x16 takes the base tiles in pairs, but " +
                                 Quoted(source.Path) + " holds " + CountOf(tiles.size(), "tile") +
                                 ".");
    }
    return tiles;
}

namespace {

// Where a palette first differs from the first image's, as "The palette of ... at entry N: ...",
// or nothing when they are equal.
std::optional<std::string> DescribePaletteDifference(const std::string& firstPath,
                                                     const std::vector<Color>& first,
                                                     const std::string& path,
                                                     const std::vector<Color>& palette) {
    // The four-iterator mismatch stops at the shorter palette's end. If the later palette has 16
    // colours and the first only the same 15, mine points at entry 15 and theirs is first.end().
    const auto [mine, theirs] =
        std::mismatch(palette.begin(), palette.end(), first.begin(), first.end());
    // The palettes count as equal only when both ends are reached together, meaning the same
    // length and the same entries.
    if (mine == palette.end() && theirs == first.end()) {
        return std::nullopt;
    }
    const auto describe = [](const std::vector<Color>& colors,
                             std::vector<Color>::const_iterator at, const std::string& owner) {
        // An iterator at the end means that palette ran out. The example above reads "entry 15:
        // (r,g,b) against no entry (... has 15 colours)".
        return at == colors.end()
                   ? "no entry (" + Quoted(owner) + " has " + CountOf(colors.size(), "colour") + ")"
                   : ColorText(*at);
    };
    return "The palette of " + Quoted(path) + " differs from that of " + Quoted(firstPath) +
           " at entry " + std::to_string(mine - palette.begin()) + ": " +
           describe(palette, mine, path) + " against " + describe(first, theirs, firstPath);
}

} // namespace

void CheckSamePalette(const std::string& firstPath, const std::vector<Color>& first,
                      const std::string& path, const std::vector<Color>& palette) {
    if (const std::optional<std::string> difference =
            DescribePaletteDifference(firstPath, first, path, palette)) {
        throw std::runtime_error(*difference + ". All images must share one palette.");
    }
}

IndexedImage TakeFirstPalette(const std::string& firstPath, const std::vector<Color>& first,
                              const std::string& path, const IndexedImage& image, bool remap) {
    const std::optional<std::string> difference =
        DescribePaletteDifference(firstPath, first, path, image.Palette);
    if (!difference) {
        // Equal palettes pass unchanged whatever remap says; this is also how the first image
        // passes when it is compared with itself.
        return image;
    }
    const std::string makeOnePalette =
        "kestrow-prepare with all the images as inputs (kestrow-prepare IMAGE... -o PATTERN) "
        "makes one palette for pictures whose colours differ.";
    // A colour that first lacks is tested before remap is looked at, so renumbering is never tried
    // when it can't succeed; only the wording of the error depends on remap.
    if (const std::optional<Color> missing = FindColourOutside(image, first)) {
        const std::string lacked = ColorText(*missing) + ", which the palette of " +
                                   Quoted(firstPath) + " lacks.";
        if (remap) {
            throw std::runtime_error("--remap can't renumber " + Quoted(path) +
                                     " to the palette of " + Quoted(firstPath) +
                                     ": it draws with " + lacked + " " + makeOnePalette);
        }
        throw std::runtime_error(*difference + ", and " + Quoted(path) + " draws with " + lacked +
                                 " All images must share one palette: " + makeOnePalette);
    }
    // From here on, every colour is already in first, so the difference is one of order alone and
    // only --remap is missing.
    if (!remap) {
        throw std::runtime_error(*difference + "; " + Quoted(path) +
                                 " draws only with colours of " + Quoted(firstPath) +
                                 ", in another order: kestrow-bank ... --remap renumbers it to "
                                 "the first image's order, changing no pixel's colour.");
    }
    return RenumberToPalette(image, first);
}

Bank BuildBank(const BankPlan& plan) {
    const ExtractionOptions& options = plan.Extraction;
    Bank bank;
    if (plan.BaseTiles) {
        // Base tiles go in first, so they keep the numbers 0 to BaseTiles-1 and every image can
        // reuse them.
        bank.Tiles = ReadBaseTiles(*plan.BaseTiles, options.Sprite8x16);
        bank.BaseTiles = bank.Tiles.size();
    }
    for (const std::string& path : plan.ImagePaths) {
        // Each image is also converted by itself, which supplies its palette, its size and
        // TilesAlone for comparison with the banked count.
        const Conversion alone = ConvertImage(path, options);
        if (bank.Images.empty()) {
            // The first image's palette becomes the bank's palette, and every later image is
            // measured against it.
            bank.Palette = alone.Image.Palette;
        }
        const IndexedImage image =
            TakeFirstPalette(plan.ImagePaths.front(), bank.Palette, path, alone.Image, plan.Remap);
        // Read before the move below, because bank.Tiles is emptied by the move until the list is
        // put back at the end of the loop.
        const std::size_t tilesBefore = bank.Tiles.size();
        TileSet shared = ExtractTilesAfter(std::move(bank.Tiles), image, options);
        BankedImage& banked = bank.Images.emplace_back();
        // Compares pixel indices rather than colours, so this is true only when renumbering
        // changed at least one pixel's entry.
        banked.Renumbered = image.Pixels != alone.Image.Pixels;
        banked.Width = alone.Image.Width;
        banked.Height = alone.Image.Height;
        banked.TilesWide = shared.TilesWide;
        banked.TilesHigh = shared.TilesHigh;
        banked.Tilemap = std::move(shared.Tilemap);
        // Counts only the growth of the list: with 40 tiles before and 52 after, the image added
        // 12.
        banked.NewTiles = shared.Tiles.size() - tilesBefore;
        banked.TilesAlone = alone.Tiles.Tiles.size();
        bank.Tiles = std::move(shared.Tiles);
    }
    return bank;
}

std::vector<OutputFile> MakeBankOutputs(const BankPlan& plan, const Bank& bank) {
    std::vector<OutputFile> outputs;
    // Skips the base tiles: with 8 base tiles and 28 in all, the tile file holds 20.
    const std::vector<Tile> newTiles(
        bank.Tiles.begin() + static_cast<std::ptrdiff_t>(bank.BaseTiles), bank.Tiles.end());
    try {
        outputs.push_back(
            {plan.TilesPath, EncodeTilesBin(newTiles, plan.TilesFormat, plan.Encoding),
             "Saved " + CountOf(newTiles.size(), "tile") + " (" +
                 CompressionFormatName(plan.TilesFormat) + ") to " + Quoted(plan.TilesPath) + "."});
    } catch (const std::exception& error) {
        // Re-thrown with the tile file's name, so the one error line says which output failed.
        throw std::runtime_error("Couldn't make the tile file " + Quoted(plan.TilesPath) + ": " +
                                 error.what());
    }
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        const BankedImage& image = bank.Images[i];
        const std::string& path = plan.TilemapPaths[i];
        try {
            // TilemapFormat is dereferenced whenever there are tilemap paths, so the plan must set
            // it along with them. The encoder gets TilesWide as the row length and the same
            // TileOffset that extraction used.
            outputs.push_back({path,
                               EncodeTilemapBin(image.Tilemap, image.TilesWide, *plan.TilemapFormat,
                                                plan.Extraction.TileOffset, plan.Encoding),
                               "Saved tilemap (" +
                                   std::string(CompressionFormatName(*plan.TilemapFormat)) +
                                   ") to " + Quoted(path) + "."});
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't make the tilemap of " + Quoted(plan.ImagePaths[i]) +
                                     ": " + error.what());
        }
    }
    if (plan.PaletteFileFormat) {
        // The palette entry comes last and is not wrapped, so its errors pass through as the
        // encoder words them.
        outputs.push_back({plan.PalettePath,
                           EncodePaletteBin(bank.Palette, *plan.PaletteFileFormat),
                           "Saved " + CountOf(bank.Palette.size(), "colour") + " to " +
                               Quoted(plan.PalettePath) + "."});
    }
    return outputs;
}

} // namespace kestrow
