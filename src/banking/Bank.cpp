#include "banking/Bank.hpp"

#include "base/Text.hpp"
#include "output/Savers.hpp"
#include "readback/DecodeOutputs.hpp"
#include "tiles/Conversion.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

std::string ColorText(const Color& color) {
    return "(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," +
           std::to_string(color.B) + ")";
}

} // namespace

std::vector<std::string> TilemapPathsFor(const std::vector<std::string>& imagePaths,
                                         const std::string& pattern) {
    if (imagePaths.size() > 1 && pattern.find(NamePlaceholder) == std::string::npos) {
        throw std::runtime_error("--tilemaps " + Quoted(pattern) + " names one file for " +
                                 CountOf(imagePaths.size(), "image") +
                                 "; put {name} where each image's name goes, e.g. "
                                 "maps/{name}.stmcompr.");
    }
    std::map<std::string, std::string> imageOfName;
    std::vector<std::string> paths;
    for (const std::string& image : imagePaths) {
        const std::string name = NameOfInput(image);
        const auto [earlier, isNew] = imageOfName.emplace(name, image);
        if (!isNew) {
            throw std::runtime_error(Quoted(earlier->second) + " and " + Quoted(image) +
                                     " have the same name " + Quoted(name) +
                                     ", so both tilemaps would be " +
                                     Quoted(ExpandNamePattern(pattern, name)) + ".");
        }
        paths.push_back(ExpandNamePattern(pattern, name));
    }
    return paths;
}

void CheckBankPaths(const BankPlan& plan) {
    std::vector<NamedFile> files;
    for (const std::string& image : plan.ImagePaths) {
        files.push_back({image, "an image", false});
    }
    if (plan.BaseTiles) {
        files.push_back({plan.BaseTiles->Path, "the base tiles", false});
    }
    files.push_back({plan.TilesPath, "the tile file", true});
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        files.push_back(
            {plan.TilemapPaths[i], "the tilemap of " + Quoted(plan.ImagePaths[i]), true});
    }
    if (plan.PaletteFileFormat) {
        files.push_back({plan.PalettePath, "the palette file", true});
    }
    CheckOutputPaths(files);
}

std::vector<Tile> ReadBaseTiles(const TileFileSource& source, bool sprite8x16) {
    std::vector<Tile> tiles = ReadTilesFile(source.Path, source.Format);
    if (sprite8x16 && tiles.size() % 2 != 0) {
        throw std::runtime_error("-sprite8x16 takes the base tiles in pairs, but " +
                                 Quoted(source.Path) + " holds " + CountOf(tiles.size(), "tile") +
                                 ".");
    }
    return tiles;
}

void CheckSamePalette(const std::string& firstPath, const std::vector<Color>& first,
                      const std::string& path, const std::vector<Color>& palette) {
    const auto [mine, theirs] =
        std::mismatch(palette.begin(), palette.end(), first.begin(), first.end());
    if (mine == palette.end() && theirs == first.end()) {
        return;
    }
    const auto describe = [](const std::vector<Color>& colors,
                             std::vector<Color>::const_iterator at, const std::string& owner) {
        return at == colors.end()
                   ? "no entry (" + Quoted(owner) + " has " + CountOf(colors.size(), "colour") + ")"
                   : ColorText(*at);
    };
    throw std::runtime_error(
        "The palette of " + Quoted(path) + " differs from that of " + Quoted(firstPath) +
        " at entry " + std::to_string(mine - palette.begin()) + ": " +
        describe(palette, mine, path) + " against " + describe(first, theirs, firstPath) +
        ". All images must share one palette.");
}

Bank BuildBank(const BankPlan& plan) {
    const ExtractionOptions& options = plan.Extraction;
    Bank bank;
    if (plan.BaseTiles) {
        bank.Tiles = ReadBaseTiles(*plan.BaseTiles, options.Sprite8x16);
        bank.BaseTiles = bank.Tiles.size();
    }
    for (const std::string& path : plan.ImagePaths) {
        const Conversion alone = ConvertImage(path, options);
        if (bank.Images.empty()) {
            bank.Palette = alone.Image.Palette;
        } else {
            CheckSamePalette(plan.ImagePaths.front(), bank.Palette, path, alone.Image.Palette);
        }
        const std::size_t tilesBefore = bank.Tiles.size();
        TileSet shared = ExtractTilesAfter(std::move(bank.Tiles), alone.Image, options);
        BankedImage& banked = bank.Images.emplace_back();
        banked.Width = alone.Image.Width;
        banked.Height = alone.Image.Height;
        banked.TilesWide = shared.TilesWide;
        banked.TilesHigh = shared.TilesHigh;
        banked.Tilemap = std::move(shared.Tilemap);
        banked.NewTiles = shared.Tiles.size() - tilesBefore;
        banked.TilesAlone = alone.Tiles.Tiles.size();
        bank.Tiles = std::move(shared.Tiles);
    }
    return bank;
}

std::vector<OutputFile> MakeBankOutputs(const BankPlan& plan, const Bank& bank) {
    std::vector<OutputFile> outputs;
    const std::vector<Tile> newTiles(
        bank.Tiles.begin() + static_cast<std::ptrdiff_t>(bank.BaseTiles), bank.Tiles.end());
    try {
        outputs.push_back(
            {plan.TilesPath, EncodeTilesBin(newTiles, plan.TilesFormat, plan.Encoding),
             "Saved " + CountOf(newTiles.size(), "tile") + " (" +
                 CompressionFormatName(plan.TilesFormat) + ") to " + Quoted(plan.TilesPath) + "."});
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't make the tile file " + Quoted(plan.TilesPath) + ": " +
                                 error.what());
    }
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        const BankedImage& image = bank.Images[i];
        const std::string& path = plan.TilemapPaths[i];
        try {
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
        outputs.push_back({plan.PalettePath,
                           EncodePaletteBin(bank.Palette, *plan.PaletteFileFormat),
                           "Saved " + CountOf(bank.Palette.size(), "colour") + " to " +
                               Quoted(plan.PalettePath) + "."});
    }
    return outputs;
}

} // namespace kestrow
