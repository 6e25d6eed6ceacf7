// kestrow-inspect check: converts an image in memory and prints what will go wrong with it on
// the console, one line per finding, then a summary.
#include "analysis/Check.hpp"
#include "base/Console.hpp"
#include "formats/FormatCatalogue.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/HelpText.hpp"
#include "image/Picture.hpp"
#include "inspect/Commands.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Turns the option texts into CheckOptions; an empty text means the option wasn't given and leaves
// the default of CheckOptions in place. Each bad value is thrown as a UsageError that quotes it.
CheckOptions ReadCheckOptions(const CheckArgs& args) {
    CheckOptions options;
    options.Extraction = args.Extraction;
    if (!args.ConsoleWord.empty()) {
        // ParseConsole gives nothing for a word it doesn't know; the message then lists the words
        // that are taken.
        const std::optional<Console> console = ParseConsole(args.ConsoleWord);
        if (!console) {
            throw UsageError("Unknown console " + Quoted(args.ConsoleWord) + " (use " +
                             ListConsoleWords("or") + ").");
        }
        options.Target = *console;
    }
    if (!args.MaxTilesText.empty()) {
        const std::optional<std::int32_t> maxTiles = ParseInteger(args.MaxTilesText);
        // Text ParseInteger can't read and a number outside 1 to 512 get the same message.
        if (!maxTiles || *maxTiles < 1 || *maxTiles > 512) {
            throw UsageError("--max-tiles needs a whole number of tiles from 1 to 512, got " +
                             Quoted(args.MaxTilesText) + ".");
        }
        options.MaxTiles = *maxTiles;
    }
    if (!args.TilemapFormatWord.empty()) {
        const std::optional<CompressionFormat> format =
            ParseCompressionFormat(args.TilemapFormatWord);
        if (!format) {
            throw UsageError("Unknown tilemap format " + Quoted(args.TilemapFormatWord) +
                             " for --tilemap-format.");
        }
        // A known format that fails SupportsTilemap gets its own message, naming it and listing
        // the formats that do hold tilemaps.
        if (!SupportsTilemap(*format)) {
            throw UsageError(std::string(CompressionFormatName(*format)) +
                             " doesn't hold tilemap data; --tilemap-format takes " +
                             ListFormatWords(FormatContents::Tilemap, "or") + ".");
        }
        options.TilemapFormat = *format;
    }
    return options;
}

// CountText(1, "error", "errors") gives "1 error"; CountText(3, ...) gives "3 errors".
std::string CountText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// Every value is stored in args as text or a flag; the parser rejects none of them, and
// ReadCheckOptions and RunCheck check them when the command runs.
void AddCheckOptions(CLI::App& check, CheckArgs& args) {
    // The synopsis and the description name IMAGE; the list takes every other argument, so that
    // RunCheck can say what is missing or one too many.
    check.add_option("IMAGE", args.ImagePaths)->group("");
    check
        .add_option("--console", args.ConsoleWord,
                    std::string(ConsoleWord(Console::MasterSystem)) + " (default) or " +
                        ConsoleWord(Console::GameGear) +
                        ": the console whose colours the source\ncolours are compared in")
        ->type_name("C");
    check
        .add_option("--max-tiles", args.MaxTilesText,
                    "tiles 0 to N-1 are free for the tiles (default 448: 512 less\n"
                    "the name table and the sprite table in the usual layout);\n"
                    "tiles reaching past them are a warning")
        ->type_name("N");
    check.add_flag("--werror", args.WarningsAreErrors, "exit with status 1 on warnings too");
    check
        .add_option("--tilemap-format", args.TilemapFormatWord,
                    WrapText("the tilemap format you will save: " +
                                 ListFormatWords(FormatContents::Tilemap, "or") +
                                 " (STM holds maps up to 255 cells wide)",
                             56, 0))
        ->type_name("F");
    // The footer is help text only; nothing here ties it to the findings CheckConversion actually
    // produces.
    check.footer("Errors: more than 512 tiles; tile numbers past 511 or below 0 with -tileoffset;\n"
                 "palette entries of 32 or more; a cell mixing entries 0-15 with entries 16-31\n"
                 "(a cell draws from one half, chosen by bit 11); a map over 255 cells wide with\n"
                 "--tilemap-format stm.\n"
                 "Warnings: more tiles than --max-tiles; a size padded to whole cells; entries of\n"
                 "the half a cell does not draw from; source colours the console shows as one; a\n"
                 "palette file of more than 16 colours (16-31 are the sprite palette); 8x16\n"
                 "sprite tiles across tile 256 or from an odd tile; transparent pixels (alpha 0)\n"
                 "that are not colour 0, and opaque pixels of colour 0 beside transparent ones.\n"
                 "An entry of an indexed PNG is named with its index in the file's own palette.\n"
                 "A picture of more than 16 colours is refused: kestrow-prepare reduces it.\n"
                 "Prints one line per finding, then a summary, and exits with status 1 on an\n"
                 "error (or a warning, with --werror). For example:\n"
                 "  $ kestrow-inspect check splash.bmp\n"
                 "  splash.bmp: warning: #6F4120 (entry 3) and #6D6028 (entry 4) both show as\n"
                 "    $05 on the Master System, whose channels have 4 levels (0, 85, 170, 255):\n"
                 "    the console can't tell them apart. Move them a level apart, or draw with\n"
                 "    one of them.\n"
                 "  splash.bmp: 1 warning.");
}

// The count of paths is checked here rather than by the parser so each message can quote the paths
// given. Options are read before the image is loaded, so a bad option fails before the file is
// opened.
int RunCheck(const CheckArgs& args) {
    if (args.ImagePaths.empty()) {
        throw UsageError("check needs an image file.");
    }
    if (args.ImagePaths.size() > 1) {
        throw UsageError("check takes one image (already have " + Quoted(args.ImagePaths[0]) +
                         ", also got " + Quoted(args.ImagePaths[1]) + ").");
    }
    const CheckOptions options = ReadCheckOptions(args);
    const std::string& path = args.ImagePaths.front();
    AnnotatedImage source;
    // Both load failures become std::runtime_error with the path quoted; the colour-count one also
    // says how to get a picture that loads.
    try {
        source = LoadAnnotatedImage(path, 16);
    } catch (const TooManyColoursError& error) {
        throw std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what() +
                                 " kestrow-prepare does that: it makes a 4-bit BMP of at most 16 "
                                 "console colours, which kestrow reads.");
    } catch (const ImageLoadError& error) {
        throw std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what());
    }
    // Tiles are extracted with the same extraction options CheckOptions carries, so the findings
    // describe the conversion those options would make.
    const TileSet tiles = ExtractTiles(source.Image, args.Extraction);
    const std::vector<Finding> findings = CheckConversion(source, tiles, options);

    std::size_t errors = 0;
    for (const Finding& finding : findings) {
        // Only Severity::Error counts as an error; every other level prints and counts as a
        // warning, so warnings below is the remainder.
        const bool error = finding.Level == Severity::Error;
        errors += error ? 1 : 0;
        std::printf("%s: %s: %s\n", path.c_str(), error ? "error" : "warning",
                    finding.Message.c_str());
    }
    const std::size_t warnings = findings.size() - errors;
    std::string summary;
    // Two errors and one warning give "2 errors, 1 warning"; no errors and three warnings give "3
    // warnings", with no leading comma.
    if (errors > 0) {
        summary = CountText(errors, "error", "errors");
    }
    if (warnings > 0) {
        summary += (summary.empty() ? "" : ", ") + CountText(warnings, "warning", "warnings");
    }
    // With no findings the summary line reads "no problems found" instead of counts.
    std::printf("%s: %s.\n", path.c_str(),
                findings.empty() ? "no problems found" : summary.c_str());
    // Status 1 on any error, or on any warning with --werror; otherwise 0.
    return errors > 0 || (args.WarningsAreErrors && warnings > 0) ? 1 : 0;
}

} // namespace kestrow
