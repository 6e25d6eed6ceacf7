// The kestrow-bank front end: reads the images and options, converts the images into one shared
// tile set with a tilemap each, makes every output in memory, and only then writes them. It is
// the only part of the program that prints or picks the exit status.
#include "bank/RunBank.hpp"

#include "base/Files.hpp"
#include "base/FormatCatalogue.hpp"
#include "base/Platform.hpp"
#include "base/Text.hpp"
#include "frontend/CommandLine.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/FormatOptions.hpp"
#include "frontend/Messages.hpp"
#include "image/IndexedImage.hpp"
#include "output/Savers.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "tiles/TileSet.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

constexpr char ProgramName[] = "kestrow-bank";

// What --tilemaps replaces with each image's name.
constexpr std::string_view NamePlaceholder = "{name}";

constexpr char HelpText[] =
    "Usage: kestrow-bank IMAGE... --tiles FILE [options]\n"
    "\n"
    "Converts several pictures into one shared set of tiles for the Master System and\n"
    "Game Gear, a tilemap per picture and one palette, so that screens which reuse\n"
    "tiles (a level's rooms, a title and its menu) load them into video memory once.\n"
    "\n"
    "The images are taken in the order given. Each is cut into 8x8 tiles (or 8x16\n"
    "blocks) exactly as kestrow cuts one image, but a tile that an earlier image or\n"
    "the base tiles already hold, as it is or mirrored, is reused rather than stored\n"
    "again. New tiles are numbered in order of first appearance and written to one\n"
    "tile file. With a single image the files are those kestrow writes.\n"
    "\n"
    "All images share one palette: loaded as kestrow loads them, their palettes must\n"
    "be equal entry for entry.\n"
    "\n"
    "Outputs:\n"
    "  --tiles FILE            the shared tile file (required)\n"
    "  --tiles-format F        uncompressed, zx7, aplib, psgaiden, stc0, stc4, 1bpp\n"
    "                          or 2bpp\n"
    "  --tilemaps PATTERN      one tilemap per image, written to PATTERN with {name}\n"
    "                          replaced by the image's file name without its\n"
    "                          extension, e.g. maps/{name}.stmcompr\n"
    "  --tilemap-format F      uncompressed, zx7, aplib or stm\n"
    "  --palette FILE          the palette of the images\n"
    "  --palette-format F      sms (one byte per colour, the default) or gg (two)\n"
    "\n"
    "Tiles already in video memory:\n"
    "  --base-tiles FILE       tiles loaded before the new ones (a font, a HUD): they\n"
    "                          are numbered first and reused like any tile, and the\n"
    "                          tile file holds only the tiles after them\n"
    "  --base-tiles-format F   the base tile file's format, words as --tiles-format\n"
    "\n"
    "Extraction options, as for kestrow:\n"
    "  -removedupes, -noremovedupes\n"
    "                          keep each distinct tile once (default), or one tile\n"
    "                          per cell\n"
    "  -mirror, -nomirror      also reuse tiles mirrored left-right, top-bottom or\n"
    "                          both, with flip bits in the map (default), or not\n"
    "  -sprite8x16             cut 8x16 blocks, each stored as a pair of tiles; base\n"
    "                          tiles are taken in pairs too\n"
    "  -spritepalette          set bit 11 (second palette) in every tilemap word\n"
    "  -infrontofsprites       set bit 12 (priority over sprites) in every word\n"
    "  -tileoffset N           add N to every tile number in the tilemaps, for tiles\n"
    "                          loaded at tile N (the base tiles first, if any)\n"
    "\n"
    "  -h, --help              show this help and exit\n"
    "  --version               show the version and exit\n"
    "\n"
    "Without a format option, a file's extension names its format as kestrow names\n"
    "its outputs: bin, zx7, aPLib, psgcompr, stc0compr, stc4compr, 1bpp, 2bpp,\n"
    "stmcompr (any case). Long options also take --option=VALUE; when one is given\n"
    "twice, the last one counts.\n"
    "\n"
    "Nothing is written until every output has been made in memory. Images of\n"
    "different palettes, an image that can't be loaded, two images of the same name\n"
    "with --tilemaps, a tilemap naming a tile past 511 (base tiles and -tileoffset\n"
    "included) or a format that can't hold the data stop the run with one message\n"
    "and no file is touched. Each file is then written whole, beside its target and\n"
    "renamed over it; a write that fails (a full disk) leaves the files written\n"
    "before it in place.\n"
    "\n"
    "Standard output lists each image with its cells, the tiles it adds and the\n"
    "tiles it needs alone, then the totals and the tiles saved against converting\n"
    "each image by itself.\n"
    "\n"
    "Examples:\n"
    "  kestrow-bank room1.png room2.png room3.png --tiles level.zx7 \\\n"
    "      --tilemaps maps/{name}.stmcompr --palette level.pal\n"
    "  kestrow-bank title.bmp menu.bmp --base-tiles font.psgcompr -tileoffset 256 \\\n"
    "      --tiles screens.psgcompr --tilemaps {name}.bin\n"
    "\n"
    "Exit status: 0 on success and for --help and --version, 1 for any error.\n";

// The command line as given.
struct BankArgs {
    std::vector<std::string> ImagePaths;
    std::string TilesPath;
    std::string TilesFormatWord;
    std::string TilemapPattern;
    std::string TilemapFormatWord;
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string BaseTilesPath;
    std::string BaseTilesFormatWord;
    ExtractionOptions Extraction;
};

// What the run reads and writes, settled before any file is opened.
struct BankPlan {
    CompressionFormat TilesFormat = CompressionFormat::Uncompressed;
    std::optional<CompressionFormat> TilemapFormat;
    std::vector<std::string> TilemapPaths; // one per image when tilemaps are written
    std::optional<PaletteFormat> PaletteFileFormat;
    std::optional<CompressionFormat> BaseTilesFormat;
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
};

// Every image's tiles in one list, the base tiles first.
struct Bank {
    std::vector<Tile> Tiles;
    std::size_t BaseTiles = 0;
    std::vector<BankedImage> Images;
    std::vector<Color> Palette;
};

// A file to write, made in full, with the progress line that reports it.
struct OutputFile {
    std::string Path;
    Bytes Contents;
    std::string Report;
};

// "1 tile", "2 tiles".
std::string Count(std::size_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string ColorText(const Color& color) {
    return "(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," +
           std::to_string(color.B) + ")";
}

// The options the option library reads; kestrow's extraction options are taken out before.
void DescribeOptions(CLI::App& app, BankArgs& args) {
    app.add_option("IMAGE", args.ImagePaths);
    const auto addValue = [&app](const char* name, std::string& field) {
        app.add_option(name, field)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    addValue("--tiles", args.TilesPath);
    addValue("--tiles-format", args.TilesFormatWord);
    addValue("--tilemaps", args.TilemapPattern);
    addValue("--tilemap-format", args.TilemapFormatWord);
    addValue("--palette", args.PalettePath);
    addValue("--palette-format", args.PaletteFormatWord);
    addValue("--base-tiles", args.BaseTilesPath);
    addValue("--base-tiles-format", args.BaseTilesFormatWord);
    AddVersionFlag(app, ProgramName);
    app.formatter_fn(
        [](const CLI::App*, const std::string&, CLI::AppFormatMode) { return HelpText; });
}

// A format option is refused without the file it describes.
void RequireFileFor(const std::string& formatWord, const std::string& formatOption,
                    const std::string& path, const std::string& fileOption) {
    if (!formatWord.empty() && path.empty()) {
        throw OptionError(formatOption + " is given without " + fileOption + ".");
    }
}

std::string ImageName(const std::string& path) {
    return Utf8FromPath(PathFromUtf8(path).stem());
}

// The pattern with every {name} in it replaced by the name.
std::string ExpandPattern(const std::string& pattern, const std::string& name) {
    std::string path;
    std::size_t from = 0;
    for (std::size_t at = pattern.find(NamePlaceholder); at != std::string::npos;
         at = pattern.find(NamePlaceholder, from)) {
        path.append(pattern, from, at - from).append(name);
        from = at + NamePlaceholder.size();
    }
    return path.append(pattern, from);
}

// One tilemap path per image; refuses a pattern that would write two images' maps to one file.
std::vector<std::string> TilemapPaths(const std::vector<std::string>& imagePaths,
                                      const std::string& pattern) {
    if (imagePaths.size() > 1 && pattern.find(NamePlaceholder) == std::string::npos) {
        throw OptionError("--tilemaps " + Quoted(pattern) + " names one file for " +
                          Count(imagePaths.size(), "image") +
                          "; put {name} where each image's name goes, e.g. "
                          "maps/{name}.stmcompr.");
    }
    std::map<std::string, std::string> imageOfName;
    std::vector<std::string> paths;
    for (const std::string& image : imagePaths) {
        const std::string name = ImageName(image);
        const auto [earlier, isNew] = imageOfName.emplace(name, image);
        if (!isNew) {
            throw OptionError(Quoted(earlier->second) + " and " + Quoted(image) +
                              " have the same name " + Quoted(name) +
                              ", so both tilemaps would be " +
                              Quoted(ExpandPattern(pattern, name)) + ".");
        }
        paths.push_back(ExpandPattern(pattern, name));
    }
    return paths;
}

// Refuses a run that would write one file twice, or over a file it reads, and an output whose
// folder does not exist, before anything is read.
void CheckOutputPaths(const BankArgs& args, const BankPlan& plan) {
    struct NamedFile {
        std::string Path;
        std::string Role;
        bool Written;
    };
    std::vector<NamedFile> files;
    for (const std::string& image : args.ImagePaths) {
        files.push_back({image, "an image", false});
    }
    if (!args.BaseTilesPath.empty()) {
        files.push_back({args.BaseTilesPath, "the base tiles", false});
    }
    files.push_back({args.TilesPath, "the tile file", true});
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        files.push_back(
            {plan.TilemapPaths[i], "the tilemap of " + Quoted(args.ImagePaths[i]), true});
    }
    if (!args.PalettePath.empty()) {
        files.push_back({args.PalettePath, "the palette file", true});
    }
    namespace fs = std::filesystem;
    for (std::size_t later = 0; later < files.size(); ++later) {
        if (!files[later].Written) {
            continue;
        }
        const fs::path target = PathFromUtf8(files[later].Path).lexically_normal();
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (PathFromUtf8(files[earlier].Path).lexically_normal() == target) {
                throw OptionError(Quoted(files[later].Path) + " is named twice: as " +
                                  files[earlier].Role + " and as " + files[later].Role + ".");
            }
        }
        const fs::path folder = target.parent_path();
        std::error_code ignored;
        if (!folder.empty() && !fs::is_directory(folder, ignored)) {
            throw std::runtime_error("Can't write " + Quoted(files[later].Path) +
                                     ": there is no folder " + Quoted(Utf8FromPath(folder)) + ".");
        }
    }
}

BankPlan PlanBank(const BankArgs& args) {
    if (args.ImagePaths.empty()) {
        throw OptionError("No image given. Try --help.");
    }
    if (args.TilesPath.empty()) {
        throw OptionError("No tile file given: --tiles FILE is required.");
    }
    RequireFileFor(args.TilemapFormatWord, "--tilemap-format", args.TilemapPattern, "--tilemaps");
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    RequireFileFor(args.BaseTilesFormatWord, "--base-tiles-format", args.BaseTilesPath,
                   "--base-tiles");
    BankPlan plan;
    plan.TilesFormat = ResolveCompressionFormat(args.TilesPath, args.TilesFormatWord,
                                                "--tiles-format", FileContents::Tiles);
    if (!args.TilemapPattern.empty()) {
        plan.TilemapFormat = ResolveCompressionFormat(args.TilemapPattern, args.TilemapFormatWord,
                                                      "--tilemap-format", FileContents::Tilemap);
        plan.TilemapPaths = TilemapPaths(args.ImagePaths, args.TilemapPattern);
    }
    if (!args.PalettePath.empty()) {
        plan.PaletteFileFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    }
    if (!args.BaseTilesPath.empty()) {
        plan.BaseTilesFormat =
            ResolveCompressionFormat(args.BaseTilesPath, args.BaseTilesFormatWord,
                                     "--base-tiles-format", FileContents::Tiles);
    }
    CheckOutputPaths(args, plan);
    return plan;
}

std::vector<Tile> ReadBaseTiles(const std::string& path, CompressionFormat format,
                                bool sprite8x16) {
    const Bytes file = ReadWholeFile(path);
    std::vector<Tile> tiles;
    try {
        tiles = DecodeTilesBin(file, format);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Couldn't read " + Quoted(path) + " as " +
                                 CompressionFormatName(format) + ": " + error.what());
    }
    if (sprite8x16 && tiles.size() % 2 != 0) {
        throw std::runtime_error("-sprite8x16 takes the base tiles in pairs, but " + Quoted(path) +
                                 " holds " + Count(tiles.size(), "tile") + ".");
    }
    return tiles;
}

// Refuses a palette that differs from the first image's, naming the first entry that does.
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
                   ? "no entry (" + Quoted(owner) + " has " + Count(colors.size(), "colour") + ")"
                   : ColorText(*at);
    };
    throw std::runtime_error(
        "The palette of " + Quoted(path) + " differs from that of " + Quoted(firstPath) +
        " at entry " + std::to_string(mine - palette.begin()) + ": " +
        describe(palette, mine, path) + " against " + describe(first, theirs, firstPath) +
        ". All images must share one palette.");
}

Bank BuildBank(const BankArgs& args, const BankPlan& plan) {
    const ExtractionOptions& options = args.Extraction;
    Bank bank;
    if (plan.BaseTilesFormat) {
        bank.Tiles = ReadBaseTiles(args.BaseTilesPath, *plan.BaseTilesFormat, options.Sprite8x16);
        bank.BaseTiles = bank.Tiles.size();
    }
    for (const std::string& path : args.ImagePaths) {
        IndexedImage image;
        try {
            image = LoadImage(path, 16);
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what());
        }
        if (bank.Images.empty()) {
            bank.Palette = image.Palette;
        } else {
            CheckSamePalette(args.ImagePaths.front(), bank.Palette, path, image.Palette);
        }
        const std::size_t tilesBefore = bank.Tiles.size();
        TileSet shared = ExtractTilesAfter(std::move(bank.Tiles), image, options.RemoveDuplicates,
                                           options.Mirror, options.Sprite8x16,
                                           options.SpritePalette, options.InFrontOfSprites);
        BankedImage& banked = bank.Images.emplace_back();
        banked.Width = image.Width;
        banked.Height = image.Height;
        banked.TilesWide = shared.TilesWide;
        banked.TilesHigh = shared.TilesHigh;
        banked.Tilemap = std::move(shared.Tilemap);
        banked.NewTiles = shared.Tiles.size() - tilesBefore;
        bank.Tiles = std::move(shared.Tiles);
        banked.TilesAlone =
            ExtractTiles(image, options.RemoveDuplicates, options.Mirror, options.Sprite8x16,
                         options.SpritePalette, options.InFrontOfSprites)
                .Tiles.size();
    }
    return bank;
}

// Every file the run writes, in the order it writes them. Throws before anything is written.
std::vector<OutputFile> MakeOutputs(const BankArgs& args, const BankPlan& plan, const Bank& bank) {
    std::vector<OutputFile> outputs;
    const std::vector<Tile> newTiles(
        bank.Tiles.begin() + static_cast<std::ptrdiff_t>(bank.BaseTiles), bank.Tiles.end());
    try {
        outputs.push_back({args.TilesPath, EncodeTilesBin(newTiles, plan.TilesFormat),
                           "Saved " + Count(newTiles.size(), "tile") + " (" +
                               CompressionFormatName(plan.TilesFormat) + ") to " +
                               Quoted(args.TilesPath) + "."});
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't make the tile file " + Quoted(args.TilesPath) + ": " +
                                 error.what());
    }
    for (std::size_t i = 0; i < plan.TilemapPaths.size(); ++i) {
        const BankedImage& image = bank.Images[i];
        const std::string& path = plan.TilemapPaths[i];
        try {
            outputs.push_back({path,
                               EncodeTilemapBin(image.Tilemap, image.TilesWide, *plan.TilemapFormat,
                                                args.Extraction.TileOffset),
                               "Saved tilemap (" +
                                   std::string(CompressionFormatName(*plan.TilemapFormat)) +
                                   ") to " + Quoted(path) + "."});
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't make the tilemap of " + Quoted(args.ImagePaths[i]) +
                                     ": " + error.what());
        }
    }
    if (plan.PaletteFileFormat) {
        outputs.push_back({args.PalettePath,
                           EncodePaletteBin(bank.Palette, *plan.PaletteFileFormat),
                           "Saved " + Count(bank.Palette.size(), "colour") + " to " +
                               Quoted(args.PalettePath) + "."});
    }
    return outputs;
}

void PrintReport(const BankArgs& args, const Bank& bank) {
    if (!args.BaseTilesPath.empty()) {
        PrintProgress("Base tiles: %zu from '%s'.\n", bank.BaseTiles, args.BaseTilesPath.c_str());
    }
    std::size_t cells = 0;
    std::size_t alone = 0;
    for (std::size_t i = 0; i < bank.Images.size(); ++i) {
        const BankedImage& image = bank.Images[i];
        const std::size_t imageCells =
            static_cast<std::size_t>(image.TilesWide) * static_cast<std::size_t>(image.TilesHigh);
        cells += imageCells;
        alone += image.TilesAlone;
        PrintProgress("'%s': %dx%d, %s, %s (%zu alone).\n", args.ImagePaths[i].c_str(), image.Width,
                      image.Height, Count(imageCells, "cell").c_str(),
                      Count(image.NewTiles, "new tile").c_str(), image.TilesAlone);
    }
    const std::size_t newTiles = bank.Tiles.size() - bank.BaseTiles;
    std::string unique = Count(bank.Tiles.size(), "unique tile");
    if (bank.BaseTiles > 0) {
        unique +=
            " (" + std::to_string(bank.BaseTiles) + " base + " + std::to_string(newTiles) + " new)";
    }
    PrintProgress("%s, %s: %s.\n", Count(bank.Images.size(), "image").c_str(),
                  Count(cells, "cell").c_str(), unique.c_str());
    // What banking saves: the tile file against the tile files of one conversion per image.
    const double saved =
        alone > 0 ? 100.0 * (static_cast<double>(alone) - static_cast<double>(newTiles)) /
                        static_cast<double>(alone)
                  : 0.0;
    PrintProgress("Converted alone, the images take %s; banked, %zu new: %.1f%% saved.\n",
                  Count(alone, "tile").c_str(), newTiles, saved);
}

int RunBanking(const BankArgs& args) {
    const BankPlan plan = PlanBank(args);
    const Bank bank = BuildBank(args, plan);
    const std::vector<OutputFile> outputs = MakeOutputs(args, plan, bank);
    PrintReport(args, bank);
    for (const OutputFile& output : outputs) {
        WriteBinaryFile(output.Path, output.Contents);
        PrintProgress("%s\n", output.Report.c_str());
    }
    return 0;
}

} // namespace

int RunBank(int argc, char** argv) {
    try {
        std::vector<std::string> argList = ArgumentsOf(argc, argv);
        BankArgs args;
        args.Extraction = TakeExtractionOptions(argList);
        CLI::App app("", ProgramName);
        DescribeOptions(app, args);
        try {
            ParseArguments(app, argList);
        } catch (const CLI::ParseError& stop) {
            return ReportParseStop(ProgramName, app, stop);
        }
        return RunBanking(args);
    } catch (const std::exception&) {
        return ReportRunFailure(ProgramName);
    }
}

} // namespace kestrow
