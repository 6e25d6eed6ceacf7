// The kestrow-sprites front end: reads the sheets and options, cuts the sheets into frames, covers
// each frame with hardware sprites, makes every output in memory, and only then writes them. It
// is the only part of the program that prints or picks the exit status.
#include "sprites/RunSprites.hpp"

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
#include "frontend/UsageError.hpp"
#include "image/IndexedImage.hpp"
#include "metasprite/SpriteSheets.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

// Used as the prefix of every warning, as the option parser's program name, for the version flag,
// and by both error reporters in RunSprites.
constexpr char ProgramName[] = "kestrow-sprites";

// The one single-dash option, spelled as kestrow spells it.
constexpr char Sprite8x16Flag[] = "-sprite8x16";

// The help text; the tile formats come from the format catalogue.
std::string HelpText() {
    // DescribeOptions installs a formatter that returns this string whatever app, name or mode it
    // is asked for, so the option library's own help layout never shows; the catalogue lists are
    // rebuilt on each call.
    return "Usage: kestrow-sprites SHEET... (--frame WxH | --frames-json FILE) [options]\n"
           "\n"
           "Turns sprite sheets into the Master System's and Game Gear's metasprites: each\n"
           "frame becomes a table of (dx, dy, tile) entries, one per hardware sprite, that\n"
           "SMS_addMetaSprite(x, y, table) draws with the frame's origin at x, y, and the\n"
           "tiles those sprites show, each stored once.\n"
           "\n"
           "Frames:\n"
           "  --frame WxH             cut each sheet into a grid of W x H pixel frames, row\n"
           "                          by row, sheets in the order given, frame numbers\n"
           "                          running on across sheets\n"
           "  --frames-json FILE      instead, the frames (and tags, which become named\n"
           "                          animations) of one sheet from its JSON description,\n"
           "                          its frames as an object or as an array\n"
           "  --origin X,Y            the point of every frame that x, y place, in frame\n"
           "                          pixels (default: the frame's centre, rounded down)\n"
           "  --mirror-frames         after all frames, each frame mirrored left-right as\n"
           "                          another frame, its origin too; the console can't\n"
           "                          flip sprites, so they are stored as tiles of their own\n"
           "                          where they differ\n"
           "\n"
           "Sprites:\n"
           "  -sprite8x16             8x16 sprites (tile pairs, upper tile even), not 8x8\n"
           "  --layout packed|grid    packed (default): as few sprites as possible, at any\n"
           "                          pixel; grid: the frame's 8-pixel grid, empty cells\n"
           "                          dropped\n"
           "  --first-tile N          the tile number of the first stored tile within the\n"
           "                          sprite half, 0-255 (even with 8x16; default 0)\n"
           "\n"
           "Outputs:\n"
           "  --tiles FILE            the sprite tiles\n" +
           HelpOption("--tiles-format F", ListFormatWords(FormatContents::Tiles, "or")) +
           HelpOption(
               "--best",
               "the smallest tile streams the formats allow (" + FormatsWithSmallestEncoding() +
                   "), found by slower encoders and read by the same decoders; other formats "
                   "are written as without it") +
           "  --palette FILE          the sprite palette, 16 entries\n" +
           HelpOption("--palette-format F", std::string(ConsoleWord(Console::MasterSystem)) +
                                                " (one byte per colour, the default) or " +
                                                ConsoleWord(Console::GameGear) + " (two)") +
           "  --metasprites FILE      the frame tables: .c (C source, and a .h of the same\n"
           "                          stem beside it), .s, .asm or .inc (assembler .db/.dw)\n"
           "                          or .bin (a 16-bit offset per frame, then the frames)\n"
           "  --name NAME             the symbols' prefix (default: the metasprite file's\n"
           "                          name made an identifier)\n"
           "  --preview FILE          every frame drawn back from the tiles and tables as\n"
           "                          the console shows it, laid out like the sheets, as PNG\n"
           "\n"
           "  -h, --help              show this help and exit\n"
           "  --version               show the version and exit\n"
           "\n"
           "Colour 0 is transparent. The sheets are loaded as kestrow loads an image and must\n"
           "share one palette. Every opaque pixel of a frame is drawn by exactly one sprite.\n" +
           WrapText("Without a format option, the tile file's extension names its format as "
                    "kestrow names its outputs: " +
                        ListFormatExtensions() +
                        " (any case). Long options also take --option=VALUE; when one is given "
                        "twice, the last one counts.",
                    80, 0) +
           "\n"
           "\n"
           "Nothing is written until every output has been made in memory. A sheet that is\n"
           "not whole frames, a frame whose sprites lie more than 127 pixels from its\n"
           "origin, more than 256 tiles from the first tile, or an output that is also an\n"
           "input stop the run with one message, and no file is touched. A frame of more\n"
           "than 64 sprites, or of more than 8 on one scanline, gets a warning.\n"
           "\n"
           "Standard output reports the frames, the sprites per frame against what the grid\n"
           "layout needs, the busiest scanline and the tiles stored.\n"
           "\n"
           "Examples:\n"
           "  kestrow-sprites hero.png --frame 16x24 --mirror-frames --tiles hero.psgcompr \\\n"
           "      --palette hero.pal --metasprites hero.c\n"
           "  kestrow-sprites boss.png --frames-json boss.json -sprite8x16 --first-tile 64 \\\n"
           "      --tiles boss.bin --metasprites boss.inc --preview boss-preview.png\n"
           "\n"
           "Exit status: 0 on success and for --help and --version, 1 for any error.\n";
}

// The command line as given.
struct SpritesArgs {
    // Positional arguments in the order given; PlanRun refuses an empty list, and with --frame the
    // frame numbers follow this order across sheets.
    std::vector<std::string> SheetPaths;
    // Option values are kept as raw text and checked only in the Plan functions; throughout
    // planning an empty string stands for "not given".
    std::string FrameText;
    std::string FramesJsonPath;
    std::string OriginText;
    // Flags set by the option library; Sprite8x16 alone is set by TakeSprite8x16 before parsing
    // starts.
    bool MirrorFrames = false;
    bool Sprite8x16 = false;
    bool Best = false;
    // Compared case-insensitively in PlanSprites; empty leaves the plan's default layout.
    std::string LayoutWord;
    std::string FirstTileText;
    std::string TilesPath;
    std::string TilesFormatWord;
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string MetaspritesPath;
    std::string Name;
    std::string PreviewPath;
};

// Two whole numbers around a separator, as "16x24" or "8,15".
std::optional<FramePoint> ParsePair(const std::string& text, char separator) {
    // Splits at the first separator only, so in "1x2x3" the second number is read from "2x3".
    // Example: "16x24" with 'x' gives at = 2, then "16" and "24", so FramePoint{16, 24}.
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> first = ParseInteger(text.substr(0, at));
    const std::optional<std::int32_t> second = ParseInteger(text.substr(at + 1));
    // Signs and ranges are left to the callers: PlanFrames refuses a frame size below 1, but an
    // origin is taken as parsed.
    if (!first || !second) {
        return std::nullopt;
    }
    return FramePoint{*first, *second};
}

void DescribeOptions(CLI::App& app, SpritesArgs& args) {
    app.add_option("SHEET", args.SheetPaths);
    const auto addValue = [&app](const std::string& name, std::string& value) {
        // A repeated option keeps its last value instead of failing the parse.
        app.add_option(name, value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    addValue("--frame", args.FrameText);
    addValue("--frames-json", args.FramesJsonPath);
    addValue("--origin", args.OriginText);
    addValue("--layout", args.LayoutWord);
    addValue("--first-tile", args.FirstTileText);
    addValue("--tiles", args.TilesPath);
    addValue("--tiles-format", args.TilesFormatWord);
    addValue("--palette", args.PalettePath);
    addValue("--palette-format", args.PaletteFormatWord);
    addValue("--metasprites", args.MetaspritesPath);
    addValue("--name", args.Name);
    addValue("--preview", args.PreviewPath);
    app.add_flag("--mirror-frames", args.MirrorFrames);
    app.add_flag("--best", args.Best)->disable_flag_override();
    AddVersionFlag(app, ProgramName);
    // All three arguments are ignored, so any help request prints the same full text.
    app.formatter_fn(
        [](const CLI::App*, const std::string&, CLI::AppFormatMode) { return HelpText(); });
}

// Takes every -sprite8x16 out of the arguments before "--": the option library reads single-dash
// words as bundles of short options.
bool TakeSprite8x16(std::vector<std::string>& args) {
    bool found = false;
    // Only exact matches are removed, and only before a "--" separator, so a sheet named
    // -sprite8x16 can still be given after it. Example: {"a.png", "-sprite8x16", "--",
    // "-sprite8x16"} becomes {"a.png", "--", "-sprite8x16"} and returns true.
    for (auto arg = args.begin(); arg != args.end() && *arg != "--";) {
        if (*arg == Sprite8x16Flag) {
            found = true;
            // erase returns the element that moved into this place, so the loop advances only when
            // nothing was removed; stepping after an erase would skip a second flag that directly
            // follows the first.
            arg = args.erase(arg);
        } else {
            ++arg;
        }
    }
    return found;
}

void PlanFrames(const SpritesArgs& args, SpritesPlan& plan) {
    // Exactly one of the two must be given. Equal emptiness means both are absent or both are
    // present, and the message chooses between those two cases by whether --frame is empty.
    if (args.FrameText.empty() == args.FramesJsonPath.empty()) {
        throw UsageError(args.FrameText.empty()
                             ? "Give --frame WxH or --frames-json FILE to cut the sheets into "
                               "frames."
                             : "--frame and --frames-json both cut the sheets; give one.");
    }
    if (!args.FrameText.empty()) {
        // Lowered first so "16X24" parses too; a size of zero or less on either axis is refused,
        // quoting the text as typed.
        plan.FrameSize = ParsePair(ToLowerAscii(args.FrameText), 'x');
        if (!plan.FrameSize || plan.FrameSize->X < 1 || plan.FrameSize->Y < 1) {
            throw UsageError("--frame takes the frame's size in pixels, as 16x24, not " +
                             Quoted(args.FrameText) + ".");
        }
    } else if (args.SheetPaths.size() > 1) {
        throw UsageError("--frames-json describes one sheet, but " +
                         CountOf(args.SheetPaths.size(), "sheet") + " are given.");
    }
    // Copied even when empty; PrintReport tells the two ways of cutting apart by whether FrameSize
    // is set.
    plan.FramesJsonPath = args.FramesJsonPath;
    if (!args.OriginText.empty()) {
        // Unlike --frame, the origin text is not lowercased, and the plan's origin stays unset
        // when the option is not given.
        plan.Origin = ParsePair(args.OriginText, ',');
        if (!plan.Origin) {
            throw UsageError("--origin takes a point in frame pixels, as 8,15, not " +
                             Quoted(args.OriginText) + ".");
        }
    }
    plan.MirrorFrames = args.MirrorFrames;
}

void PlanSprites(const SpritesArgs& args, SpritesPlan& plan) {
    // Comes from TakeSprite8x16, not from the option library.
    plan.Options.Sprite8x16 = args.Sprite8x16;
    const std::string layout = ToLowerAscii(args.LayoutWord);
    // "grid" in any case selects the grid layout; empty or "packed" keeps the plan's default, and
    // any other word stops the run.
    if (layout == "grid") {
        plan.Options.Layout = SpriteLayout::Grid;
    } else if (!layout.empty() && layout != "packed") {
        throw UsageError("--layout takes packed or grid, not " + Quoted(args.LayoutWord) + ".");
    }
    if (!args.FirstTileText.empty()) {
        const std::optional<std::int32_t> first = ParseInteger(args.FirstTileText);
        // The number must lie in 0 up to SpriteTileCount - 1; for example "-1" and any value of
        // SpriteTileCount or more are refused here.
        if (!first || *first < 0 || *first >= SpriteTileCount) {
            throw UsageError("--first-tile takes a tile number from 0 to 255, not " +
                             Quoted(args.FirstTileText) + ".");
        }
        // Checked after the range check, so an out-of-range odd number reports the range. With
        // 8x16 sprites "65" is refused and "64" accepted.
        if (args.Sprite8x16 && *first % 2 != 0) {
            throw UsageError("--first-tile " + std::to_string(*first) +
                             " is odd; 8x16 sprites start at an even tile.");
        }
        plan.Options.FirstTile = *first;
    }
}

void PlanOutputs(const SpritesArgs& args, SpritesPlan& plan) {
    RequireFileFor(args.TilesFormatWord, "--tiles-format", args.TilesPath, "--tiles");
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    plan.TilesPath = args.TilesPath;
    if (!args.TilesPath.empty()) {
        // The format is resolved only when a tile file is asked for, from the path together with
        // the format word.
        plan.TilesFormat = ResolveCompressionFormat(args.TilesPath, args.TilesFormatWord,
                                                    "--tiles-format", FormatContents::Tiles);
    }
    // Set whether or not a tile file is given.
    plan.TilesEncoding = args.Best ? Encoding::Smallest : Encoding::Default;
    plan.PalettePath = args.PalettePath;
    // Resolved whether or not --palette is given.
    plan.PaletteFileFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    plan.MetaspritesPath = args.MetaspritesPath;
    if (!args.MetaspritesPath.empty()) {
        // The table form is taken from the extension alone; no option overrides it.
        const std::optional<MetaspriteTableForm> form = MetaspriteTableFormOf(args.MetaspritesPath);
        if (!form) {
            throw UsageError("Can't tell the form of " + Quoted(args.MetaspritesPath) +
                             " from its extension: .c, .s, .asm, .inc or .bin.");
        }
        plan.TableForm = *form;
    }
    // A given name must already be an identifier and is never adjusted. Only the default is passed
    // through MakeIdentifier, and that default is derived from the metasprite path even when that
    // path is empty.
    if (!args.Name.empty() && !IsIdentifier(args.Name)) {
        throw UsageError("--name " + Quoted(args.Name) +
                         " is no identifier: letters, digits and _, not starting with a digit.");
    }
    plan.Name = !args.Name.empty() ? args.Name : MakeIdentifier(NameOfInput(args.MetaspritesPath));
    plan.PreviewPath = args.PreviewPath;
}

SpritesPlan PlanRun(const SpritesArgs& args) {
    // Every option is checked here before any sheet is loaded, so a usage mistake stops the run
    // before any input is read.
    if (args.SheetPaths.empty()) {
        throw UsageError("No sheet given. Try --help.");
    }
    SpritesPlan plan;
    plan.SheetPaths = args.SheetPaths;
    PlanFrames(args, plan);
    PlanSprites(args, plan);
    PlanOutputs(args, plan);
    // Runs last because it is given the finished plan, with every path and option already filled
    // in.
    CheckSpritePaths(plan);
    return plan;
}

// The sheets, loaded as kestrow loads an image; they must share the first one's palette.
std::vector<SpriteSheet> LoadSheets(const std::vector<std::string>& paths) {
    std::vector<SpriteSheet> sheets;
    for (const std::string& path : paths) {
        // The sheet is added before loading so that sheets.front() exists for the first palette
        // check, which compares the first sheet's palette with itself.
        SpriteSheet& sheet = sheets.emplace_back();
        sheet.Path = path;
        try {
            sheet.Image = LoadImage(path, 16);
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what());
        }
        CheckSamePalette(sheets.front().Path, sheets.front().Image.Palette, path,
                         sheet.Image.Palette);
    }
    return sheets;
}

void PrintReport(const SpritesPlan& plan, const SpritesRun& run) {
    // Warnings go to the error stream ahead of the summary, each prefixed with the program name.
    for (const std::string& warning : run.Set.Warnings) {
        PrintError("%s: warning: %s\n", ProgramName, warning.c_str());
    }
    // MirroredFrom is used as the count of frames before the mirrored ones; any frames beyond it
    // in the finished set are reported as mirrored.
    const std::size_t frames = run.MirroredFrom;
    if (plan.FrameSize) {
        for (const SpriteSheet& sheet : run.Sheets) {
            // Whole frames per axis by integer division: a 64x48 sheet with 16x24 frames gives 4 *
            // 2 = 8 frames.
            const std::size_t perSheet =
                static_cast<std::size_t>(sheet.Image.Width / plan.FrameSize->X) *
                static_cast<std::size_t>(sheet.Image.Height / plan.FrameSize->Y);
            PrintProgress("%s: %dx%d, %s of %dx%d.\n", Quoted(sheet.Path).c_str(),
                          sheet.Image.Width, sheet.Image.Height, CountOf(perSheet, "frame").c_str(),
                          plan.FrameSize->X, plan.FrameSize->Y);
        }
    } else {
        // With --frames-json, PlanFrames has allowed only one sheet, so only the front sheet is
        // reported, together with the run's frame and tag counts.
        const SpriteSheet& sheet = run.Sheets.front();
        PrintProgress("%s: %dx%d, %s and %s from %s.\n", Quoted(sheet.Path).c_str(),
                      sheet.Image.Width, sheet.Image.Height, CountOf(frames, "frame").c_str(),
                      CountOf(run.Tags.size(), "tag").c_str(), Quoted(plan.FramesJsonPath).c_str());
    }
    const MetaspriteFigures figures = SummariseMetasprites(run.Set);
    std::string made = CountOf(figures.Frames, "frame");
    // Example: 10 sheet frames with --mirror-frames make figures.Frames 20, which prints "20
    // frames (10 mirrored)".
    if (figures.Frames > frames) {
        made += " (" + std::to_string(figures.Frames - frames) + " mirrored)";
    }
    PrintProgress("%s in %s sprites, %s layout.\n", made.c_str(),
                  plan.Options.Sprite8x16 ? "8x16" : "8x8",
                  plan.Options.Layout == SpriteLayout::Grid ? "grid" : "packed");
    PrintProgress("Sprites per frame: %d to %d, %lld in all; the grid layout needs %d to %d, "
                  "%lld in all.\n",
                  figures.FewestSprites, figures.MostSprites,
                  static_cast<long long>(figures.TotalSprites), figures.GridFewest,
                  figures.GridMost, static_cast<long long>(figures.GridTotal));
    // Skipped when no scanline of any frame holds a sprite.
    if (figures.Busiest.Sprites > 0) {
        PrintProgress("Busiest scanline: %s, on row %d of frame %zu.\n",
                      CountOf(static_cast<std::size_t>(figures.Busiest.Sprites), "sprite").c_str(),
                      figures.Busiest.Row, figures.BusiestFrame);
    }
    // Split off because the range's end is FirstTile + Tiles - 1, which with no tiles would fall
    // before the first tile. Example: first tile 64 with 12 tiles stored prints "tiles 64-75".
    if (figures.Tiles == 0) {
        PrintProgress("Tiles stored: none.\n");
    } else {
        PrintProgress("Tiles stored: %zu, tiles %d-%zu of the sprite half.\n", figures.Tiles,
                      plan.Options.FirstTile,
                      static_cast<std::size_t>(plan.Options.FirstTile) + figures.Tiles - 1);
    }
}

int RunSpriteSheets(const SpritesArgs& args) {
    // Planning, loading, building and encoding all finish before the first write, and any
    // exception they throw reaches RunSprites before any output file is opened.
    const SpritesPlan plan = PlanRun(args);
    const SpritesRun run = BuildSprites(plan, LoadSheets(plan.SheetPaths));
    const std::vector<OutputFile> outputs = MakeSpriteOutputs(plan, run);
    // The summary comes before any writing; each output's own report line follows its write, in
    // the order MakeSpriteOutputs returned them.
    PrintReport(plan, run);
    for (const OutputFile& output : outputs) {
        WriteBinaryFile(output.Path, output.Contents);
        PrintProgress("%s\n", output.Report.c_str());
    }
    return 0;
}

} // namespace

int RunSprites(int argc, char** argv) {
    try {
        std::vector<std::string> argList = ArgumentsOf(argc, argv);
        SpritesArgs args;
        // Removed before DescribeOptions binds the other options, so the option library never sees
        // this word.
        args.Sprite8x16 = TakeSprite8x16(argList);
        CLI::App app("", ProgramName);
        DescribeOptions(app, args);
        // Help, version and real parse errors all arrive as CLI::ParseError, and ReportParseStop
        // turns each of them into the exit status.
        try {
            ParseArguments(app, argList);
        } catch (const CLI::ParseError& stop) {
            return ReportParseStop(ProgramName, app, stop);
        }
        return RunSpriteSheets(args);
    } catch (const std::exception&) {
        return ReportRunFailure(ProgramName);
    }
}

} // namespace kestrow
