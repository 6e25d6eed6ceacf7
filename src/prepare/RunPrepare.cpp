// The kestrow-prepare front end: reads the options, calls the core to load, prepare and write
// the picture, and is the only part of the program that prints or picks the exit status.
#include "prepare/RunPrepare.hpp"

#include "base/Console.hpp"
#include "base/Files.hpp"
#include "base/Platform.hpp"
#include "base/Text.hpp"
#include "frontend/CommandLine.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "frontend/FormatOptions.hpp"
#include "frontend/Messages.hpp"
#include "image/Picture.hpp"
#include "output/OutputFiles.hpp"
#include "palette/PaletteFiles.hpp"
#include "preparing/PrepareFiles.hpp"
#include "quantise/PreparePicture.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

// The program name, passed to CLI11 and put at the front of every warning line printed by Prepare.
constexpr char Program[] = "kestrow-prepare";

// Passed to CLI::App as its description, which CLI11 shows at the head of --help.
constexpr char Description[] =
    "Turns pictures from a paint program into 4-bit BMPs of at most 16 console colours, one "
    "palette for all of them, which kestrow reads with its palette kept entry for entry.";

// Shown after the option list in --help. It describes what PreparePictures and the palette
// rounding do, so it has to follow any change there.
constexpr char Footer[] =
    "How the palette is made:\n"
    "  Every colour becomes the console colour the console rounds it to, as kestrow's\n"
    "  palette file and kestrow-inspect check have it.\n"
    "  An indexed picture (PNG with a palette, 1/4/8-bit BMP) whose used entries all lie\n"
    "  below --colours keeps every pixel's index: colour n in the paint program is\n"
    "  colour n on the console, and its entries are rounded in place.\n"
    "  A used transparent entry other than 0 stays too, with a warning: --transparent\n"
    "  '#RRGGBB' with its colour moves it to 0 and the entries before it up one.\n"
    "  An indexed picture that uses entries at or past --colours can't keep its indices:\n"
    "  its colours are chosen as for a truecolour picture, with a warning naming those\n"
    "  entries. To reduce an indexed picture on purpose, give --colours N below its\n"
    "  highest used entry; to fix the order, give --palette FILE.\n"
    "  With --palette, the palette is that file's colours in its order, rounded; each\n"
    "  pixel takes its own rounding when the file has it, else the nearest colour.\n"
    "  Otherwise, when the picture's colours round to --colours console colours or\n"
    "  fewer, those are the palette and every pixel is shown as the console rounds it.\n"
    "  When they round to more, the ones that make the total visible error lowest\n"
    "  (measured in Oklab) are kept and the report names the ones merged into them. A\n"
    "  colour that rounds to a grey is shown as a grey while the palette has one.\n"
    "  Transparent pixels take colour 0 and the other colours follow in order of first\n"
    "  appearance from the top-left pixel. Dithering touches only pixels whose own\n"
    "  rounding the palette lacks.\n"
    "\n"
    "Several pictures (-o and --preview then hold {name}, each picture's file name\n"
    "without its extension) get one palette: with --palette, that one; when all are\n"
    "indexed, the first one's entries, the others' colours moved to them (no pixel\n"
    "changes colour); otherwise the colours of all of them together, rounded or chosen.\n"
    "\n"
    "--keep-order keeps every entry of indexed pictures where it is, up to entry 31:\n"
    "used entries must round to distinct console colours, the pictures must agree on\n"
    "every entry two of them use, and a picture set that uses entries 16-31 is written\n"
    "as 8-bit BMPs of 32 entries. It takes no --palette, --colours or --transparent\n"
    "colour.\n"
    "\n"
    "Standard output gets one line: the size, the colours used, the mean error (Oklab\n"
    "distance x 100 per shown pixel), the console colours merged to fit, and the source\n"
    "colours that became one console colour. Errors are one line on standard error with\n"
    "status 1, and no file is written.\n";

// The raw option text as CLI11 stores it. ReadOptions turns it into PrepareOptions, so usage
// errors surface before any picture is loaded.
struct PrepareArgs {
    std::vector<std::string> InputPaths;
    std::string OutputPath;
    std::string ConsoleWord = kestrow::ConsoleWord(Console::MasterSystem);
    std::string PalettePath;
    std::string PaletteFormatWord;
    // Left empty rather than set to "16", so ReadOptions can tell an explicit --colours, which
    // --keep-order refuses, from no --colours at all.
    std::string ColoursText; // 16 when not given
    std::string TransparentText = "auto";
    std::string DitherWord = "none";
    std::string PreviewPath;
    std::string SavePalettePath;
    bool KeepOrder = false;
};

constexpr char DefaultColours[] = "16";

Console ReadConsole(const std::string& word) {
    if (const std::optional<Console> console = ParseConsole(word)) {
        return *console;
    }
    throw UsageError("--console takes " + ListConsoleWords("or") + ", not " + Quoted(word) + ".");
}

// Matched case-insensitively, so "Ordered" selects ordered dithering.
DitherMethod ParseDither(const std::string& word) {
    const std::string folded = ToLowerAscii(word);
    if (folded == "none") {
        return DitherMethod::None;
    }
    if (folded == "ordered") {
        return DitherMethod::Ordered;
    }
    if (folded == "diffusion") {
        return DitherMethod::Diffusion;
    }
    throw UsageError("--dither takes none, ordered or diffusion, not " + Quoted(word) + ".");
}

// auto and none are matched case-insensitively before a colour is tried. A colour may be written
// with or without #, since ParseHexColour accepts ff00ff as well as #FF00FF.
void ReadTransparency(const std::string& text, PrepareOptions& options) {
    const std::string folded = ToLowerAscii(text);
    if (folded == "auto") {
        options.Transparency = TransparencyMode::Auto;
        return;
    }
    if (folded == "none") {
        options.Transparency = TransparencyMode::None;
        return;
    }
    const std::optional<Color> colour = ParseHexColour(text);
    if (!colour) {
        throw UsageError("--transparent takes auto, none or a colour #RRGGBB, not " + Quoted(text) +
                         ".");
    }
    options.Transparency = TransparencyMode::Colour;
    options.TransparentColour = *colour;
}

// The options of a run, with what reading its palette file had to guess.
struct RunOptions {
    PrepareOptions Options;
    std::vector<std::string> PaletteWarnings;
};

RunOptions ReadOptions(const PrepareArgs& args) {
    RunOptions run;
    PrepareOptions& options = run.Options;
    options.Target = ReadConsole(args.ConsoleWord);
    // With no --colours given, "16" goes through the same parse and the same 1-16 check as a value
    // the user typed.
    const std::string coloursText = args.ColoursText.empty() ? DefaultColours : args.ColoursText;
    const std::optional<std::int32_t> colours = ParseInteger(coloursText);
    if (!colours || *colours < 1 || *colours > 16) {
        throw UsageError("--colours takes a whole number from 1 to 16, not " +
                         Quoted(coloursText) + ".");
    }
    options.MaxColours = *colours;
    ReadTransparency(args.TransparentText, options);
    options.Dither = ParseDither(args.DitherWord);
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    options.KeepOrder = args.KeepOrder;
    if (args.KeepOrder) {
        // Each of these would move or merge entries that --keep-order is asked to keep.
        if (!args.PalettePath.empty()) {
            throw UsageError("--keep-order keeps the pictures' own palette entries, so it takes "
                             "no --palette file: give one or the other.");
        }
        if (!args.ColoursText.empty()) {
            throw UsageError("--keep-order keeps every entry the pictures use (up to 32), so it "
                             "takes no --colours.");
        }
        if (options.Transparency == TransparencyMode::Colour) {
            throw UsageError("--keep-order keeps every entry at its index, so --transparent "
                             "can't move a colour to entry 0: give auto or none, or move the "
                             "colour to entry 0 in the paint program.");
        }
    }
    // Without --palette no file is read, and PaletteWarnings stays empty.
    if (args.PalettePath.empty()) {
        return run;
    }
    std::optional<PaletteFormat> kestrowFormat;
    if (!args.PaletteFormatWord.empty()) {
        kestrowFormat = ParsePaletteFormat(args.PaletteFormatWord);
        // ParsePaletteFormat accepts cl123, but that format has no binary form. It is refused here
        // with a usage message naming the console words, before DecodePaletteBin would throw for
        // it.
        if (!kestrowFormat || *kestrowFormat == PaletteFormat::Cl123) {
            throw UsageError("--palette-format takes " + ListConsoleWords("or") + ", not " +
                             Quoted(args.PaletteFormatWord) + ".");
        }
    }
    // The file is read only after every other option has been checked. Its read and format errors
    // arrive as std::runtime_error from ReadPaletteFile, not as UsageError.
    PaletteFile palette = ReadPaletteFile(args.PalettePath, kestrowFormat);
    options.Palette = std::move(palette.Colours);
    // The warnings are kept, so Prepare can print them after the output files are written.
    run.PaletteWarnings = std::move(palette.Warnings);
    return run;
}

std::string HexOf(const Color& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

// At most this many source colours of a group are named; the rest are counted.
constexpr std::size_t NamedSources = 3;

std::string DescribeMerges(const std::vector<MergedColours>& merged) {
    if (merged.empty()) {
        return "no two source colours became one console colour";
    }
    std::string text;
    for (const MergedColours& group : merged) {
        text += text.empty() ? "" : "; ";
        std::uint64_t restPixels = 0;
        for (std::size_t k = 0; k < group.Sources.size(); ++k) {
            const SourceColour& source = group.Sources[k];
            // The first NamedSources sources are named. When exactly one more remains, it is named
            // too instead of being counted. Five sources print three, then " + 2 more (N px)",
            // where N is the pixel total of the last two. Each group reads like "#112233 (10 px) +
            // #112244 (4 px) -> #000055", and groups are joined by "; ".
            if (k < NamedSources || group.Sources.size() == NamedSources + 1) {
                text += (k == 0 ? "" : " + ") + HexOf(source.Colour) + " (" +
                        std::to_string(source.Pixels) + " px)";
            } else {
                restPixels += source.Pixels;
            }
        }
        // The count of unnamed sources is added only when those sources have pixels.
        if (restPixels > 0) {
            text += " + " + std::to_string(group.Sources.size() - NamedSources) + " more (" +
                    std::to_string(restPixels) + " px)";
        }
        text += " -> " + HexOf(group.ConsoleColour);
    }
    return text;
}

// "merged to fit: #550055 (40 px) into #555555, ...; "
std::string DescribeDropped(const std::vector<DroppedColour>& dropped) {
    // Returns an empty string when nothing was merged to fit, so the progress line goes straight
    // on to the DescribeMerges text.
    if (dropped.empty()) {
        return "";
    }
    std::string text = "merged to fit: ";
    std::uint64_t restPixels = 0;
    for (std::size_t k = 0; k < dropped.size(); ++k) {
        const DroppedColour& colour = dropped[k];
        // This uses the same naming rule as DescribeMerges: three colours are named, or all four
        // when there are exactly four.
        if (k < NamedSources || dropped.size() == NamedSources + 1) {
            text += (k == 0 ? "" : ", ") + HexOf(colour.Colour) + " (" +
                    std::to_string(colour.Pixels) + " px) into " + HexOf(colour.ShownAs);
        } else {
            restPixels += colour.Pixels;
        }
    }
    if (restPixels > 0) {
        text += " and " + std::to_string(dropped.size() - NamedSources) + " more (" +
                std::to_string(restPixels) + " px)";
    }
    // The trailing "; " separates this text from DescribeMerges within the same progress line.
    return text + "; ";
}

std::string DescribeSource(PaletteSource source, Console target) {
    switch (source) {
    case PaletteSource::KeptIndices:
        return "at the picture's own palette entries";
    case PaletteSource::Remapped:
        return "moved to the first picture's palette entries";
    case PaletteSource::PaletteFile:
        return "from the palette file";
    case PaletteSource::Rounded:
        return std::string("rounded for the ") + ConsoleName(target);
    // Any source not listed above reads as colours chosen for the console.
    default:
        return std::string("chosen for the ") + ConsoleName(target);
    }
}

// For a picture set, only the wording for kept indices changes, to the plural.
std::string DescribeSetSource(PaletteSource source, Console target) {
    return source == PaletteSource::KeptIndices ? "at the pictures' own palette entries"
                                                : DescribeSource(source, target);
}

// "#000000 #FFFFFF ...": the palette up to the last entry some pixel shows.
std::string ListShownEntries(const PreparedSet& set) {
    // Finds the highest index used by any pixel of any picture. Entries past it are not listed,
    // even when the palette has them. Pixels using entries 0, 2 and 5 list entries 0 to 5, six
    // colours.
    std::size_t last = 0;
    for (const PreparedPicture& picture : set.Pictures) {
        for (const std::uint8_t entry : picture.Image.Pixels) {
            last = std::max<std::size_t>(last, entry);
        }
    }
    std::string text;
    // The list also stops at the palette's end.
    for (std::size_t k = 0; k <= last && k < set.Palette.size(); ++k) {
        text += (k == 0 ? "" : " ") + HexOf(set.Palette[k]);
    }
    return text;
}

std::vector<Picture> LoadPictures(const std::vector<std::string>& paths) {
    std::vector<Picture> pictures;
    for (const std::string& path : paths) {
        try {
            pictures.push_back(LoadPicture(path));
        } catch (const std::exception& error) {
            // Loading stops at the first picture that fails. Its error is rethrown with the path
            // in front, and the original is nested inside it.
            std::throw_with_nested(
                std::runtime_error("Couldn't load " + Quoted(path) + ": " + error.what()));
        }
    }
    return pictures;
}

int Prepare(const PrepareArgs& args) {
    // The output paths are planned and checked first, before the options are read, the palette
    // file is read or any picture is loaded.
    const PreparePaths paths = PlanPreparePaths(args.InputPaths, args.OutputPath,
                                                args.PreviewPath, args.PalettePath,
                                                args.SavePalettePath);
    CheckPreparePaths(paths);
    const RunOptions run = ReadOptions(args);
    const PrepareOptions& options = run.Options;
    const std::vector<Picture> pictures = LoadPictures(args.InputPaths);
    const PreparedSet set = PreparePictures(pictures, args.InputPaths, options);
    // All output files are built before WriteOutputFiles is called, so a failure while preparing
    // the pictures or making the outputs comes before any file is written.
    const std::vector<OutputFile> files = MakePrepareOutputs(paths, set, options.Target);
    WriteOutputFiles(files);

    // With a single picture, warnings need not say which picture they are about.
    const bool several = set.Pictures.size() > 1;
    // Warnings go to standard error after the files are written: the palette file's first, then
    // each picture's, then those about the whole set.
    for (const std::string& warning : run.PaletteWarnings) {
        PrintError("%s: warning: %s\n", Program, warning.c_str());
    }
    for (std::size_t k = 0; k < set.Pictures.size(); ++k) {
        for (const std::string& warning : set.Pictures[k].Warnings) {
            const std::string subject = several ? Quoted(args.InputPaths[k]) + ": " : "";
            PrintError("%s: warning: %s%s\n", Program, subject.c_str(), warning.c_str());
        }
    }
    for (const std::string& warning : set.Warnings) {
        PrintError("%s: warning: %s\n", Program, warning.c_str());
    }
    for (std::size_t k = 0; k < set.Pictures.size(); ++k) {
        const PreparedPicture& prepared = set.Pictures[k];
        char error[32];
        // The mean error is printed with two decimals, so 1.234 is shown as 1.23.
        std::snprintf(error, sizeof error, "%.2f", prepared.MeanError);
        // Prints one line per picture, with its size, the colours it uses, their source, the mean
        // error, the colours merged to fit and the source colours merged into one console colour.
        PrintProgress("Wrote %s: %dx%d, %d colour%s %s, mean error %s; %s%s.\n",
                      Quoted(paths.Bmps[k]).c_str(), prepared.Image.Width,
                      prepared.Image.Height, prepared.ColoursUsed,
                      prepared.ColoursUsed == 1 ? "" : "s",
                      DescribeSource(prepared.Source, options.Target).c_str(), error,
                      DescribeDropped(prepared.Dropped).c_str(),
                      DescribeMerges(prepared.Merged).c_str());
    }
    // The shared palette is summed up only when there are several pictures. Its entries are listed
    // up to the highest one shown.
    if (several) {
        PrintProgress("One palette for %s pictures: %s %s: %s.\n",
                      std::to_string(set.Pictures.size()).c_str(),
                      CountOf(static_cast<std::size_t>(set.ColoursUsed), "colour").c_str(),
                      DescribeSetSource(set.Source, options.Target).c_str(),
                      ListShownEntries(set).c_str());
    }
    // Prints the report lines that MakePrepareOutputs attached to the output files, skipping empty
    // ones.
    for (const OutputFile& file : files) {
        if (!file.Report.empty()) {
            PrintProgress("%s\n", file.Report.c_str());
        }
    }
    return 0;
}

} // namespace

int RunPrepare(int argc, char** argv) {
    CLI::App app(Description, Program);
    PrepareArgs args;
    // IN collects every positional argument, which is how several pictures get one palette.
    app.add_option("IN", args.InputPaths,
                   "pictures to prepare, given one palette: PNG, BMP, GIF or JPEG")
        ->required()
        ->option_text("FILE...");
    app.add_option("-o,--output", args.OutputPath,
                   "BMP to write (required); with several pictures a pattern in which {name} "
                   "stands for each picture's file name without its extension")
        ->required()
        ->option_text("FILE");
    app.add_option("--console", args.ConsoleWord,
                   std::string(ConsoleWord(Console::MasterSystem)) + ": " +
                       ConsoleName(Console::MasterSystem) +
                       " colours, 2 bits per channel (default); " + ConsoleWord(Console::GameGear) +
                       ": " + ConsoleName(Console::GameGear) + ", 4 bits per channel")
        ->option_text(ConsoleWordChoice());
    app.add_option("--palette", args.PalettePath,
                   "use this palette in its order: JASC or RIFF .pal, GIMP .gpl, Photoshop .act, "
                   ".hex (one RRGGBB a line), or a kestrow palette file with --palette-format")
        ->option_text("FILE");
    app.add_option("--palette-format", args.PaletteFormatWord,
                   std::string("the --palette file is a kestrow palette file: ") +
                       ConsoleWord(Console::MasterSystem) + " (one byte a colour) or " +
                       ConsoleWord(Console::GameGear) + " (two bytes)")
        ->option_text(ConsoleWordChoice());
    app.add_option("--colours", args.ColoursText, "at most N colours, 1 to 16 (default 16)")
        ->option_text("N");
    app.add_option("--transparent", args.TransparentText,
                   "which pixels become colour 0: auto (default: pixels with alpha below 128), "
                   "none, or the pixels of one colour (and those with alpha below 128)")
        ->option_text("auto|none|#RRGGBB");
    app.add_option("--dither", args.DitherWord,
                   "how pixels are mapped to the chosen colours: none (default, nearest colour), "
                   "ordered (8x8 pattern) or diffusion (Floyd-Steinberg)")
        ->option_text("none|ordered|diffusion");
    app.add_option("--preview", args.PreviewPath,
                   "also write the picture as the console shows it, as a PNG of whole 8x8 tiles "
                   "({name} as in -o)")
        ->option_text("FILE");
    app.add_flag("--keep-order", args.KeepOrder,
                 "keep every entry of indexed pictures at its index, up to 31, or refuse");
    // The extensions listed come from the same table EncodePaletteFile uses, so this help stays in
    // step with the formats that can be written.
    app.add_option("--save-palette", args.SavePalettePath,
                   "also write the palette, for the paint program or the console, as its "
                   "extension says: " +
                       PaletteFileExtensions() + " (a kestrow palette file of --console)")
        ->option_text("FILE");
    app.footer(Footer);
    AddVersionFlag(app, Program);
    try {
        // CLI11 reports help and version requests as well as bad arguments through
        // CLI::ParseError, and ReportParseStop returns the exit status for each of them.
        ParseArguments(app, ArgumentsOf(argc, argv));
    } catch (const CLI::ParseError& stop) {
        return ReportParseStop(Program, app, stop);
    }
    try {
        // Usage errors and runtime errors alike reach ReportRunFailure. It is called inside the
        // handler, while the caught exception is still the current one.
        return Prepare(args);
    } catch (const std::exception&) {
        return ReportRunFailure(Program);
    }
}

} // namespace kestrow
