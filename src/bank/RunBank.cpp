// The kestrow-bank front end: reads the images and options, converts the images into one shared
// tile set with a tilemap each, makes every output in memory, and only then writes them. It is
// the only part of the program that prints or picks the exit status.
#include "bank/RunBank.hpp"

#include "banking/Bank.hpp"
#include "base/Console.hpp"
#include "base/Files.hpp"
#include "base/Text.hpp"
#include "formats/FormatCatalogue.hpp"
#include "frontend/CommandLine.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/FormatOptions.hpp"
#include "frontend/HelpText.hpp"
#include "frontend/Messages.hpp"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Passed to the version flag, the parser and both failure reports as well as naming the parser, so
// every message and the --version output carry the same program name.
constexpr char ProgramName[] = "kestrow-bank";

// The help text; its lists of formats come from the format catalogue.
std::string HelpText() {
    // Adjacent string literals fuse into one array at compile time, so each + in this expression
    // needs a std::string on at least one side; the literal runs join only with the HelpOption,
    // ListFormatWords and WrapText results, which keeps the whole expression a std::string.
    return "Usage: kestrow-bank IMAGE... --tiles FILE [options]\n"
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
           "be equal entry for entry. With --remap, an image drawn only with colours of the\n"
           "first, in another order, is renumbered to the first image's order, no pixel\n"
           "changing colour. Pictures whose colours differ get one palette from\n"
           "kestrow-prepare with all of them as inputs.\n"
           "\n"
           "Outputs:\n" +
           HelpOption("--tiles FILE", "the shared tile file (required)") +
           HelpOption("--tiles-format F", ListFormatWords(FormatContents::Tiles, "or")) +
           HelpOption("--tilemaps PATTERN",
                      "one tilemap per image, written to PATTERN with {name} replaced by the "
                      "image's file name without its extension, e.g. maps/{name}.stmcompr") +
           HelpOption("--tilemap-format F", ListFormatWords(FormatContents::Tilemap, "or")) +
           HelpOption("--palette FILE", "the palette of the images") +
           HelpOption(
               "--best",
               "the smallest streams the formats allow (" + FormatsWithSmallestEncoding() +
                   "), found by slower encoders and read by the same decoders; other formats "
                   "are written as without it") +
           HelpOption("--palette-format F", std::string(ConsoleWord(Console::MasterSystem)) +
                                                " (one byte per colour, the default) or " +
                                                ConsoleWord(Console::GameGear) + " (two)") +
           HelpOption("--remap",
                      "renumber each image drawn only with colours of the first image, in another "
                      "order, to the first image's order; its tiles and map are then those of the "
                      "image drawn in that order") +
           "\n"
           "Tiles already in video memory:\n" +
           HelpOption(
               "--base-tiles FILE",
               "tiles loaded before the new ones (a font, a HUD): they are numbered first "
               "and reused like any tile, and the tile file holds only the tiles after them") +
           HelpOption("--base-tiles-format F",
                      "the base tile file's format, words as --tiles-format") +
           "\n"
           "Extraction options, as for kestrow (with -sprite8x16 the base tiles are taken in\n"
           "pairs; -tileoffset counts the base tiles too):\n" +
           DescribeExtractionOptions() +
           "\n"
           "  -h, --help              show this help and exit\n"
           "  --version               show the version and exit\n"
           "\n" +
           WrapText("Without a format option, a file's extension names its format as kestrow "
                    "names its outputs: " +
                        ListFormatExtensions() +
                        " (any case). Long options also take --option=VALUE; when one is given "
                        "twice, the last one counts.",
                    80, 0) +
           "\n"
           "\n"
           "Nothing is written until every output has been made in memory. Images of\n"
           "different palettes, an image that can't be loaded, two images of the same name\n"
           "with --tilemaps, a tilemap naming a tile past 511 (base tiles and -tileoffset\n"
           "included) or a format that can't hold the data stop the run with one message\n"
           "and no file is touched. Each file is then written whole, beside its target and\n"
           "renamed over it; a write that fails (a full disk) leaves the files written\n"
           "before it in place, and names them.\n"
           "\n"
           "Once every file is written, standard output lists each image with its cells,\n"
           "the tiles it adds and the tiles it needs alone, then the totals and the tiles\n"
           "saved against converting each image by itself, then the files written.\n"
           "\n"
           "Examples:\n"
           "  kestrow-bank room1.png room2.png room3.png --tiles level.zx7 \\\n"
           "      --tilemaps maps/{name}.stmcompr --palette level.pal\n"
           "  kestrow-bank title.bmp menu.bmp --base-tiles font.psgcompr -tileoffset 256 \\\n"
           "      --tiles screens.psgcompr --tilemaps {name}.bin\n"
           "\n"
           "Exit status: 0 on success and for --help and --version, 1 for any error.\n";
}

// The command line as given.
struct BankArgs {
    // Order matters: it fixes the numbering of new tiles, names the first image that --remap
    // renumbers to, and PrintReport pairs index i here with bank.Images[i].
    std::vector<std::string> ImagePaths;
    std::string TilesPath;
    // Each format word stays empty unless given; the path's extension is then left to name the
    // format when the plan is resolved.
    std::string TilesFormatWord;
    std::string TilemapPattern;
    std::string TilemapFormatWord;
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string BaseTilesPath;
    std::string BaseTilesFormatWord;
    // Both flags are refused a value such as --best=false by disable_flag_override below, so only
    // their presence counts.
    bool Best = false;
    bool Remap = false;
    // Filled by TakeExtractionOptions before the option library parses, since the library is never
    // told about these options.
    ExtractionOptions Extraction;
};

// The options the option library reads; kestrow's extraction options are taken out before.
void DescribeOptions(CLI::App& app, BankArgs& args) {
    // The positional collects every argument not taken by an option, in command-line order.
    app.add_option("IMAGE", args.ImagePaths);
    const auto addValue = [&app](const char* name, std::string& field) {
        // TakeLast makes a repeated option keep its final value instead of failing, as the help
        // text promises.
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
    app.add_flag("--best", args.Best)->disable_flag_override();
    app.add_flag("--remap", args.Remap)->disable_flag_override();
    AddVersionFlag(app, ProgramName);
    // Replaces the library's generated help with HelpText, whatever the context or mode of the
    // request.
    app.formatter_fn(
        [](const CLI::App*, const std::string&, CLI::AppFormatMode) { return HelpText(); });
}

// Cheap presence checks come first, so a missing image or tile file is reported before any format
// word is resolved.
BankPlan PlanBank(const BankArgs& args) {
    if (args.ImagePaths.empty()) {
        throw UsageError("No image given. Try --help.");
    }
    if (args.TilesPath.empty()) {
        throw UsageError("No tile file given: --tiles FILE is required.");
    }
    // Each format word is checked against its own file option before any format is resolved from
    // that file.
    RequireFileFor(args.TilemapFormatWord, "--tilemap-format", args.TilemapPattern, "--tilemaps");
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    RequireFileFor(args.BaseTilesFormatWord, "--base-tiles-format", args.BaseTilesPath,
                   "--base-tiles");
    BankPlan plan;
    plan.ImagePaths = args.ImagePaths;
    plan.Extraction = args.Extraction;
    plan.TilesPath = args.TilesPath;
    // One encoding choice covers every output; per the help text, formats lacking a smallest
    // encoding are written as by default.
    plan.Encoding = args.Best ? Encoding::Smallest : Encoding::Default;
    plan.Remap = args.Remap;
    plan.TilesFormat = ResolveCompressionFormat(args.TilesPath, args.TilesFormatWord,
                                                "--tiles-format", FormatContents::Tiles);
    if (!args.TilemapPattern.empty()) {
        // The format is resolved once from the pattern itself, not from each expanded path, so all
        // tilemaps share one format.
        plan.TilemapFormat = ResolveCompressionFormat(args.TilemapPattern, args.TilemapFormatWord,
                                                      "--tilemap-format", FormatContents::Tilemap);
        // {name} is replaced per image; help says two images of one name stop the run, which is
        // why duplicates matter here.
        plan.TilemapPaths = TilemapPathsFor(args.ImagePaths, args.TilemapPattern);
    }
    if (!args.PalettePath.empty()) {
        plan.PalettePath = args.PalettePath;
        plan.PaletteFileFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    }
    if (!args.BaseTilesPath.empty()) {
        plan.BaseTiles =
            TileFileSource{args.BaseTilesPath,
                           ResolveCompressionFormat(args.BaseTilesPath, args.BaseTilesFormatWord,
                                                    "--base-tiles-format", FormatContents::Tiles)};
    }
    // Runs on the finished plan so it sees every output path at once, before any image is loaded.
    CheckBankPaths(plan);
    return plan;
}

// Assumes bank.Images matches plan.ImagePaths in order and count, since both are indexed by i.
void PrintReport(const BankPlan& plan, const Bank& bank) {
    if (plan.BaseTiles) {
        PrintProgress("Base tiles: %zu from '%s'.\n", bank.BaseTiles, plan.BaseTiles->Path.c_str());
    }
    std::size_t cells = 0;
    std::size_t alone = 0;
    for (std::size_t i = 0; i < bank.Images.size(); ++i) {
        const BankedImage& image = bank.Images[i];
        // Widths are cast to size_t before multiplying so the per-image product and the running
        // total can't overflow int.
        const std::size_t imageCells =
            static_cast<std::size_t>(image.TilesWide) * static_cast<std::size_t>(image.TilesHigh);
        cells += imageCells;
        alone += image.TilesAlone;
        PrintProgress("'%s': %dx%d, %s, %s (%zu alone)%s.\n", plan.ImagePaths[i].c_str(),
                      image.Width, image.Height, CountOf(imageCells, "cell").c_str(),
                      CountOf(image.NewTiles, "new tile").c_str(), image.TilesAlone,
                      image.Renumbered ? ", renumbered to the first image's palette" : "");
    }
    // bank.Tiles holds the base tiles too; e.g. 300 tiles with 256 base gives 44 new, the ones the
    // tile file holds.
    const std::size_t newTiles = bank.Tiles.size() - bank.BaseTiles;
    std::string unique = CountOf(bank.Tiles.size(), "unique tile");
    if (bank.BaseTiles > 0) {
        unique +=
            " (" + std::to_string(bank.BaseTiles) + " base + " + std::to_string(newTiles) + " new)";
    }
    PrintProgress("%s, %s: %s.\n", CountOf(bank.Images.size(), "image").c_str(),
                  CountOf(cells, "cell").c_str(), unique.c_str());
    // What banking saves: the tile file against the tile files of one conversion per image.
    const double saved =
        alone > 0 ? 100.0 * (static_cast<double>(alone) - static_cast<double>(newTiles)) /
                        static_cast<double>(alone)
                  : 0.0;
    PrintProgress("Converted alone, the images take %s; banked, %zu new: %.1f%% saved.\n",
                  CountOf(alone, "tile").c_str(), newTiles, saved);
}

// Planning, banking and making every output all finish before the first write, so an error in any
// of them leaves every file untouched.
int RunBanking(const BankArgs& args) {
    const BankPlan plan = PlanBank(args);
    const Bank bank = BuildBank(plan);
    const std::vector<OutputFile> outputs = MakeBankOutputs(plan, bank);
    // The report tells what the files hold, so it waits until every one is written. A write that
    // fails leaves those written before it, which are named before the error.
    std::size_t written = 0;
    // written counts finished files; if the third of three writes fails, written is 2 and only
    // those two reports are printed before the error is rethrown to RunBank.
    try {
        for (const OutputFile& output : outputs) {
            WriteBinaryFile(output.Path, output.Contents);
            ++written;
        }
    } catch (const std::exception&) {
        for (std::size_t k = 0; k < written; ++k) {
            PrintProgress("%s\n", outputs[k].Report.c_str());
        }
        // Rethrown so the failure still reaches RunBank's handler and yields the error exit.
        throw;
    }
    // The summary follows the writes so it appears only when every file exists as described.
    PrintReport(plan, bank);
    for (const OutputFile& output : outputs) {
        PrintProgress("%s\n", output.Report.c_str());
    }
    return 0;
}

} // namespace

// Extraction options are removed from argList before parsing so the option library sees only its
// own options and the image paths.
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
            return ReportParseStop(ProgramName, app, stop, ExtractionOptionNames());
        }
        return RunBanking(args);
    } catch (const std::exception&) {
        return ReportRunFailure(ProgramName);
    }
}

} // namespace kestrow
