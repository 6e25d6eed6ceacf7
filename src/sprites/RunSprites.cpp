// The kestrow-sprites front end: reads the sheets and options, cuts the sheets into frames, covers
// each frame with hardware sprites, makes every output in memory, and only then writes them. It
// is the only part of the program that prints or picks the exit status.
#include "sprites/RunSprites.hpp"

#include "base/Files.hpp"
#include "base/FormatCatalogue.hpp"
#include "base/Text.hpp"
#include "frontend/CommandLine.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/FormatOptions.hpp"
#include "frontend/Messages.hpp"
#include "image/IndexedImage.hpp"
#include "metasprite/Frames.hpp"
#include "metasprite/FramesJson.hpp"
#include "metasprite/MetaspriteTables.hpp"
#include "metasprite/Metasprites.hpp"
#include "output/Savers.hpp"
#include "palette/Palette.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/DrawMetasprites.hpp"
#include "readback/PngWriter.hpp"
#include "readback/Render.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

constexpr char ProgramName[] = "kestrow-sprites";

// The one single-dash option, spelled as kestrow spells it.
constexpr char Sprite8x16Flag[] = "-sprite8x16";

constexpr char HelpText[] =
    "Usage: kestrow-sprites SHEET... (--frame WxH | --frames-json FILE) [options]\n"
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
    "  --tiles FILE            the sprite tiles\n"
    "  --tiles-format F        uncompressed, zx7, aplib, psgaiden, stc0, stc4, 1bpp\n"
    "                          or 2bpp\n"
    "  --palette FILE          the sprite palette, 16 entries\n"
    "  --palette-format F      sms (one byte per colour, the default) or gg (two)\n"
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
    "share one palette. Every opaque pixel of a frame is drawn by exactly one sprite.\n"
    "Without a format option, the tile file's extension names its format as kestrow\n"
    "names its outputs: bin, zx7, aPLib, psgcompr, stc0compr, stc4compr, 1bpp, 2bpp\n"
    "(any case). Long options also take --option=VALUE; when one is given twice, the\n"
    "last one counts.\n"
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

// The command line as given.
struct SpritesArgs {
    std::vector<std::string> SheetPaths;
    std::string FrameText;
    std::string FramesJsonPath;
    std::string OriginText;
    bool MirrorFrames = false;
    bool Sprite8x16 = false;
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

// What the run reads and writes, settled before any file is opened.
struct SpritesPlan {
    std::optional<FramePoint> FrameSize; // a grid; else the JSON description
    std::optional<FramePoint> Origin;
    MetaspriteOptions Options;
    std::optional<CompressionFormat> TilesFormat;
    PaletteFormat PaletteFileFormat = PaletteFormat::Sms;
    std::optional<MetaspriteTableForm> TableForm;
    std::string HeaderPath; // with C source
    std::string Name;
};

// A file to write, made in full, with the progress line that reports it.
struct OutputFile {
    std::string Path;
    Bytes Contents;
    std::string Report;
};

// "1 frame", "2 frames".
std::string Count(std::size_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string ColorText(const Color& color) {
    return "(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," +
           std::to_string(color.B) + ")";
}

// Two whole numbers around a separator, as "16x24" or "8,15".
std::optional<FramePoint> ParsePair(const std::string& text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> first = ParseInteger(text.substr(0, at));
    const std::optional<std::int32_t> second = ParseInteger(text.substr(at + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return FramePoint{*first, *second};
}

void DescribeOptions(CLI::App& app, SpritesArgs& args) {
    app.add_option("SHEET", args.SheetPaths);
    const auto addValue = [&app](const std::string& name, std::string& value) {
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
    AddVersionFlag(app, ProgramName);
    app.formatter_fn(
        [](const CLI::App*, const std::string&, CLI::AppFormatMode) { return HelpText; });
}

// Takes every -sprite8x16 out of the arguments before "--": the option library reads single-dash
// words as bundles of short options.
bool TakeSprite8x16(std::vector<std::string>& args) {
    bool found = false;
    for (auto arg = args.begin(); arg != args.end() && *arg != "--";) {
        if (*arg == Sprite8x16Flag) {
            found = true;
            arg = args.erase(arg);
        } else {
            ++arg;
        }
    }
    return found;
}

// A format option is refused without the file it describes.
void RequireFileFor(const std::string& formatWord, const std::string& formatOption,
                    const std::string& path, const std::string& fileOption) {
    if (!formatWord.empty() && path.empty()) {
        throw OptionError(formatOption + " is given without " + fileOption + ".");
    }
}

// Refuses a run that would write one file twice, or over a file it reads, and an output whose
// folder does not exist, before anything is read.
void CheckOutputPaths(const SpritesArgs& args, const SpritesPlan& plan) {
    struct NamedFile {
        std::string Path;
        std::string Role;
        bool Written;
    };
    std::vector<NamedFile> files;
    for (const std::string& sheet : args.SheetPaths) {
        files.push_back({sheet, "a sheet", false});
    }
    const auto add = [&files](const std::string& path, const std::string& role, bool written) {
        if (!path.empty()) {
            files.push_back({path, role, written});
        }
    };
    add(args.FramesJsonPath, "the frame description", false);
    add(args.TilesPath, "the tile file", true);
    add(args.PalettePath, "the palette file", true);
    add(args.MetaspritesPath, "the metasprite file", true);
    add(plan.HeaderPath, "the metasprite header", true);
    add(args.PreviewPath, "the preview", true);
    namespace fs = std::filesystem;
    for (std::size_t later = 0; later < files.size(); ++later) {
        if (!files[later].Written) {
            continue;
        }
        const fs::path target = fs::path(files[later].Path).lexically_normal();
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            std::error_code ignored;
            const fs::path other(files[earlier].Path);
            if (other.lexically_normal() == target || fs::equivalent(other, target, ignored)) {
                throw OptionError(Quoted(files[later].Path) + " is named twice: as " +
                                  files[earlier].Role + " and as " + files[later].Role + ".");
            }
        }
        const fs::path folder = target.parent_path();
        std::error_code ignored;
        if (!folder.empty() && !fs::is_directory(folder, ignored)) {
            throw std::runtime_error("Can't write " + Quoted(files[later].Path) +
                                     ": there is no folder " + Quoted(folder.string()) + ".");
        }
    }
}

SpritesPlan PlanSprites(const SpritesArgs& args) {
    if (args.SheetPaths.empty()) {
        throw OptionError("No sheet given. Try --help.");
    }
    SpritesPlan plan;
    if (args.FrameText.empty() == args.FramesJsonPath.empty()) {
        throw OptionError(args.FrameText.empty()
                              ? "Give --frame WxH or --frames-json FILE to cut the sheets into "
                                "frames."
                              : "--frame and --frames-json both cut the sheets; give one.");
    }
    if (!args.FrameText.empty()) {
        plan.FrameSize = ParsePair(ToLowerAscii(args.FrameText), 'x');
        if (!plan.FrameSize || plan.FrameSize->X < 1 || plan.FrameSize->Y < 1) {
            throw OptionError("--frame takes the frame's size in pixels, as 16x24, not " +
                              Quoted(args.FrameText) + ".");
        }
    } else if (args.SheetPaths.size() > 1) {
        throw OptionError("--frames-json describes one sheet, but " +
                          Count(args.SheetPaths.size(), "sheet") + " are given.");
    }
    if (!args.OriginText.empty()) {
        plan.Origin = ParsePair(args.OriginText, ',');
        if (!plan.Origin) {
            throw OptionError("--origin takes a point in frame pixels, as 8,15, not " +
                              Quoted(args.OriginText) + ".");
        }
    }
    plan.Options.Sprite8x16 = args.Sprite8x16;
    const std::string layout = ToLowerAscii(args.LayoutWord);
    if (layout == "grid") {
        plan.Options.Layout = SpriteLayout::Grid;
    } else if (!layout.empty() && layout != "packed") {
        throw OptionError("--layout takes packed or grid, not " + Quoted(args.LayoutWord) + ".");
    }
    if (!args.FirstTileText.empty()) {
        const std::optional<std::int32_t> first = ParseInteger(args.FirstTileText);
        if (!first || *first < 0 || *first >= SpriteTileCount) {
            throw OptionError("--first-tile takes a tile number from 0 to 255, not " +
                              Quoted(args.FirstTileText) + ".");
        }
        if (args.Sprite8x16 && *first % 2 != 0) {
            throw OptionError("--first-tile " + std::to_string(*first) +
                              " is odd; 8x16 sprites start at an even tile.");
        }
        plan.Options.FirstTile = *first;
    }
    RequireFileFor(args.TilesFormatWord, "--tiles-format", args.TilesPath, "--tiles");
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    if (!args.TilesPath.empty()) {
        plan.TilesFormat = ResolveCompressionFormat(args.TilesPath, args.TilesFormatWord,
                                                    "--tiles-format", FileContents::Tiles);
    }
    plan.PaletteFileFormat = ResolvePaletteFileFormat(args.PaletteFormatWord);
    if (!args.MetaspritesPath.empty()) {
        plan.TableForm = MetaspriteTableFormOf(args.MetaspritesPath);
        if (!plan.TableForm) {
            throw OptionError("Can't tell the form of " + Quoted(args.MetaspritesPath) +
                              " from its extension: .c, .s, .asm, .inc or .bin.");
        }
        if (*plan.TableForm == MetaspriteTableForm::CSource) {
            plan.HeaderPath =
                std::filesystem::path(args.MetaspritesPath).replace_extension(".h").string();
        }
    }
    if (!args.Name.empty()) {
        if (!IsIdentifier(args.Name)) {
            throw OptionError("--name " + Quoted(args.Name) +
                              " is no identifier: letters, digits and _, not starting with a "
                              "digit.");
        }
        plan.Name = args.Name;
    } else {
        plan.Name = MakeIdentifier(std::filesystem::path(args.MetaspritesPath).stem().string());
    }
    CheckOutputPaths(args, plan);
    return plan;
}

// Refuses a palette that differs from the first sheet's, naming the first entry that does.
void CheckSamePalette(const SpriteSheet& first, const SpriteSheet& sheet) {
    const std::vector<Color>& mine = sheet.Image.Palette;
    const std::vector<Color>& theirs = first.Image.Palette;
    const auto [at, firstAt] = std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end());
    if (at == mine.end() && firstAt == theirs.end()) {
        return;
    }
    const auto describe = [](const std::vector<Color>& colors,
                             std::vector<Color>::const_iterator entry, const std::string& owner) {
        return entry == colors.end() ? "no entry (" + Quoted(owner) + " has " +
                                           Count(colors.size(), "colour") + ")"
                                     : ColorText(*entry);
    };
    throw std::runtime_error("The palette of " + Quoted(sheet.Path) + " differs from that of " +
                             Quoted(first.Path) + " at entry " +
                             std::to_string(at - mine.begin()) + ": " +
                             describe(mine, at, sheet.Path) + " against " +
                             describe(theirs, firstAt, first.Path) +
                             ". All sheets must share one palette.");
}

std::vector<SpriteSheet> LoadSheets(const std::vector<std::string>& paths) {
    std::vector<SpriteSheet> sheets;
    for (const std::string& path : paths) {
        SpriteSheet& sheet = sheets.emplace_back();
        sheet.Path = path;
        try {
            sheet.Image = LoadImage(path, 16);
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what());
        }
        CheckSamePalette(sheets.front(), sheet);
    }
    return sheets;
}

// Every frame of the sheets, with the tags that play them.
struct CutSheets {
    std::vector<FrameRect> Rects;
    std::vector<FrameTag> Tags;
};

CutSheets CutIntoFrames(const SpritesArgs& args, const SpritesPlan& plan,
                        const std::vector<SpriteSheet>& sheets) {
    if (plan.FrameSize) {
        return {CutGrid(sheets, plan.FrameSize->X, plan.FrameSize->Y), {}};
    }
    SheetDescription description;
    try {
        const Bytes text = ReadWholeFile(args.FramesJsonPath);
        description = ReadSheetDescription(std::string(text.begin(), text.end()));
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't read " + Quoted(args.FramesJsonPath) + ": " +
                                 error.what());
    }
    const IndexedImage& image = sheets.front().Image;
    if (description.SheetWidth &&
        (*description.SheetWidth != image.Width || *description.SheetHeight != image.Height)) {
        throw std::runtime_error(Quoted(args.FramesJsonPath) + " describes a sheet of " +
                                 std::to_string(*description.SheetWidth) + "x" +
                                 std::to_string(*description.SheetHeight) + " pixels, but " +
                                 Quoted(sheets.front().Path) + " is " +
                                 std::to_string(image.Width) + "x" +
                                 std::to_string(image.Height) + ".");
    }
    return {description.Frames, description.Tags};
}

// The colours as the console shows them.
std::vector<Color> ShownColours(const std::vector<Color>& palette, PaletteFormat format) {
    std::vector<Color> shown;
    for (const Color& colour : palette) {
        shown.push_back(format == PaletteFormat::Gg ? FromGgColorWord(ToGgColorWord(colour))
                                                    : FromSmsColorByte(ToSmsColorByte(colour)));
    }
    return shown;
}

// Everything the run made, ready to report and write.
struct SpritesRun {
    std::vector<SpriteSheet> Sheets;
    CutSheets Cut;
    std::vector<SpriteFrame> Frames;
    std::size_t MirroredFrom = 0;
    MetaspriteSet Set;
    std::vector<Color> Palette; // 16 entries
};

SpritesRun MakeMetasprites(const SpritesArgs& args, const SpritesPlan& plan) {
    SpritesRun run;
    run.Sheets = LoadSheets(args.SheetPaths);
    run.Cut = CutIntoFrames(args, plan, run.Sheets);
    run.Frames = CutFrames(run.Sheets, run.Cut.Rects, plan.Origin);
    run.MirroredFrom = run.Frames.size();
    if (args.MirrorFrames) {
        for (std::size_t f = 0; f < run.MirroredFrom; ++f) {
            run.Frames.push_back(MirrorFrame(run.Frames[f], "frame " + std::to_string(f) +
                                                                " mirrored"));
        }
    }
    run.Set = BuildMetasprites(run.Frames, plan.Options);
    run.Palette = PadPaletteTo16(run.Sheets.front().Image.Palette);
    run.Palette.resize(16);
    return run;
}

std::vector<std::vector<MetaspriteEntry>> TablesOf(const MetaspriteSet& set) {
    std::vector<std::vector<MetaspriteEntry>> tables;
    for (const MetaspriteFrame& frame : set.Frames) {
        tables.push_back(frame.Entries);
    }
    return tables;
}

// Every file the run writes, in the order it writes them. Throws before anything is written.
std::vector<OutputFile> MakeOutputs(const SpritesArgs& args, const SpritesPlan& plan,
                                    const SpritesRun& run) {
    std::vector<OutputFile> outputs;
    const std::vector<std::vector<MetaspriteEntry>> tables = TablesOf(run.Set);
    std::vector<Tile> writtenTiles = run.Set.Tiles;
    if (plan.TilesFormat) {
        Bytes tiles;
        try {
            tiles = EncodeTilesBin(run.Set.Tiles, *plan.TilesFormat);
            writtenTiles = DecodeTilesBin(tiles, *plan.TilesFormat);
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't make the tile file " + Quoted(args.TilesPath) +
                                     ": " + error.what());
        }
        outputs.push_back({args.TilesPath, tiles,
                           "Saved " + Count(run.Set.Tiles.size(), "tile") + " (" +
                               CompressionFormatName(*plan.TilesFormat) + ") to " +
                               Quoted(args.TilesPath) + "."});
    }
    if (!args.PalettePath.empty()) {
        outputs.push_back({args.PalettePath, EncodePaletteBin(run.Palette, plan.PaletteFileFormat),
                           "Saved " + Count(run.Palette.size(), "colour") + " to " +
                               Quoted(args.PalettePath) + "."});
    }
    const Bytes binaryTables = EncodeMetaspriteBin(tables);
    if (plan.TableForm) {
        MetaspriteListing listing;
        listing.Name = plan.Name;
        listing.Frames = tables;
        listing.Tags = run.Cut.Tags;
        listing.MirroredFrom = run.MirroredFrom;
        listing.FirstTile = plan.Options.FirstTile;
        listing.TileCount = run.Set.Tiles.size();
        listing.Sprite8x16 = plan.Options.Sprite8x16;
        const std::string frames = Count(tables.size(), "frame");
        switch (*plan.TableForm) {
        case MetaspriteTableForm::CSource: {
            const std::string source = FormatMetaspritesAsC(
                listing, std::filesystem::path(plan.HeaderPath).filename().string());
            const std::string header = FormatMetaspritesAsCHeader(listing);
            outputs.push_back({args.MetaspritesPath, Bytes(source.begin(), source.end()),
                               "Saved " + frames + " (C) to " + Quoted(args.MetaspritesPath) +
                                   "."});
            outputs.push_back({plan.HeaderPath, Bytes(header.begin(), header.end()),
                               "Saved their declarations to " + Quoted(plan.HeaderPath) + "."});
            break;
        }
        case MetaspriteTableForm::Assembler: {
            const std::string text = FormatMetaspritesAsAssembler(listing);
            outputs.push_back({args.MetaspritesPath, Bytes(text.begin(), text.end()),
                               "Saved " + frames + " (assembler) to " +
                                   Quoted(args.MetaspritesPath) + "."});
            break;
        }
        case MetaspriteTableForm::Binary:
            outputs.push_back({args.MetaspritesPath, binaryTables,
                               "Saved " + frames + " (binary) to " +
                                   Quoted(args.MetaspritesPath) + "."});
            break;
        }
    }
    if (!args.PreviewPath.empty()) {
        // Drawn from the bytes as written, so the preview shows what the console will.
        std::vector<FramePoint> origins;
        for (const SpriteFrame& frame : run.Frames) {
            origins.push_back(frame.Origin);
        }
        const PreviewLayout layout =
            LayOutPreview(run.Sheets, run.Cut.Rects, run.Frames.size() - run.MirroredFrom);
        const IndexedImage preview = RenderMetaspritePreview(
            layout, origins, DecodeMetaspriteBin(binaryTables),
            {writtenTiles, plan.Options.FirstTile, plan.Options.Sprite8x16},
            ShownColours(run.Palette, plan.PaletteFileFormat));
        outputs.push_back(
            {args.PreviewPath, EncodePngRgba(preview.Width, preview.Height, ToRgba(preview)),
             "Saved the preview, " + std::to_string(preview.Width) + "x" +
                 std::to_string(preview.Height) + " pixels, to " + Quoted(args.PreviewPath) +
                 "."});
    }
    return outputs;
}

void PrintReport(const SpritesArgs& args, const SpritesPlan& plan, const SpritesRun& run) {
    for (const std::string& warning : run.Set.Warnings) {
        PrintError("%s: warning: %s\n", ProgramName, warning.c_str());
    }
    const std::size_t frames = run.MirroredFrom;
    if (plan.FrameSize) {
        for (const SpriteSheet& sheet : run.Sheets) {
            const std::size_t perSheet =
                static_cast<std::size_t>(sheet.Image.Width / plan.FrameSize->X) *
                static_cast<std::size_t>(sheet.Image.Height / plan.FrameSize->Y);
            PrintProgress("%s: %dx%d, %s of %dx%d.\n", Quoted(sheet.Path).c_str(),
                          sheet.Image.Width, sheet.Image.Height, Count(perSheet, "frame").c_str(),
                          plan.FrameSize->X, plan.FrameSize->Y);
        }
    } else {
        const SpriteSheet& sheet = run.Sheets.front();
        PrintProgress("%s: %dx%d, %s and %s from %s.\n", Quoted(sheet.Path).c_str(),
                      sheet.Image.Width, sheet.Image.Height, Count(frames, "frame").c_str(),
                      Count(run.Cut.Tags.size(), "tag").c_str(),
                      Quoted(args.FramesJsonPath).c_str());
    }
    const MetaspriteFigures figures = SummariseMetasprites(run.Set);
    std::string made = Count(figures.Frames, "frame");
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
    if (figures.Busiest.Sprites > 0) {
        PrintProgress("Busiest scanline: %s, on row %d of frame %zu.\n",
                      Count(static_cast<std::size_t>(figures.Busiest.Sprites), "sprite").c_str(),
                      figures.Busiest.Row, figures.BusiestFrame);
    }
    if (figures.Tiles == 0) {
        PrintProgress("Tiles stored: none.\n");
    } else {
        PrintProgress("Tiles stored: %zu, tiles %d-%zu of the sprite half.\n", figures.Tiles,
                      plan.Options.FirstTile,
                      static_cast<std::size_t>(plan.Options.FirstTile) + figures.Tiles - 1);
    }
}

int RunSpriteSheets(const SpritesArgs& args) {
    const SpritesPlan plan = PlanSprites(args);
    const SpritesRun run = MakeMetasprites(args, plan);
    const std::vector<OutputFile> outputs = MakeOutputs(args, plan, run);
    PrintReport(args, plan, run);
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
        args.Sprite8x16 = TakeSprite8x16(argList);
        CLI::App app("", ProgramName);
        DescribeOptions(app, args);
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
