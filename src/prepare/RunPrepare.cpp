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
#include "output/BmpWriter.hpp"
#include "output/OutputFiles.hpp"
#include "output/PngWriter.hpp"
#include "palette/PaletteFiles.hpp"
#include "quantise/PreparePicture.hpp"
#include "readback/Render.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

constexpr char Program[] = "kestrow-prepare";

constexpr char Description[] =
    "Turns a picture from a paint program into a 4-bit BMP of at most 16 console colours, which "
    "kestrow reads with its palette kept entry for entry.";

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
    "Standard output gets one line: the size, the colours used, the mean error (Oklab\n"
    "distance x 100 per shown pixel), the console colours merged to fit, and the source\n"
    "colours that became one console colour. Errors are one line on standard error with\n"
    "status 1, and no file is written.\n";

struct PrepareArgs {
    std::string InputPath;
    std::string OutputPath;
    std::string ConsoleWord = kestrow::ConsoleWord(Console::MasterSystem);
    std::string PalettePath;
    std::string PaletteFormatWord;
    std::string ColoursText = "16";
    std::string TransparentText = "auto";
    std::string DitherWord = "none";
    std::string PreviewPath;
};

Console ReadConsole(const std::string& word) {
    if (const std::optional<Console> console = ParseConsole(word)) {
        return *console;
    }
    throw UsageError("--console takes " + ListConsoleWords("or") + ", not " + Quoted(word) + ".");
}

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
    const std::optional<std::int32_t> colours = ParseInteger(args.ColoursText);
    if (!colours || *colours < 1 || *colours > 16) {
        throw UsageError("--colours takes a whole number from 1 to 16, not " +
                         Quoted(args.ColoursText) + ".");
    }
    options.MaxColours = *colours;
    ReadTransparency(args.TransparentText, options);
    options.Dither = ParseDither(args.DitherWord);
    RequireFileFor(args.PaletteFormatWord, "--palette-format", args.PalettePath, "--palette");
    if (args.PalettePath.empty()) {
        return run;
    }
    std::optional<PaletteFormat> kestrowFormat;
    if (!args.PaletteFormatWord.empty()) {
        kestrowFormat = ParsePaletteFormat(args.PaletteFormatWord);
        if (!kestrowFormat || *kestrowFormat == PaletteFormat::Cl123) {
            throw UsageError("--palette-format takes " + ListConsoleWords("or") + ", not " +
                             Quoted(args.PaletteFormatWord) + ".");
        }
    }
    PaletteFile palette = ReadPaletteFile(args.PalettePath, kestrowFormat);
    options.Palette = std::move(palette.Colours);
    run.PaletteWarnings = std::move(palette.Warnings);
    return run;
}

// Refuses outputs named for another kind of picture than they get, and outputs that are inputs,
// before anything is read or written.
void CheckPaths(const PrepareArgs& args) {
    CheckPictureExtension(args.OutputPath, PictureFileFormat::Bmp, "-o",
                          "the picture kestrow-prepare writes");
    std::vector<NamedFile> files = {{args.InputPath, "the input picture", false}};
    if (!args.PalettePath.empty()) {
        files.push_back({args.PalettePath, "the palette file", false});
    }
    files.push_back({args.OutputPath, "the output BMP", true});
    if (!args.PreviewPath.empty()) {
        CheckPictureExtension(args.PreviewPath, PictureFileFormat::Png, "--preview", "the preview");
        files.push_back({args.PreviewPath, "the preview", true});
    }
    CheckNoFileTwice(files);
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
            if (k < NamedSources || group.Sources.size() == NamedSources + 1) {
                text += (k == 0 ? "" : " + ") + HexOf(source.Colour) + " (" +
                        std::to_string(source.Pixels) + " px)";
            } else {
                restPixels += source.Pixels;
            }
        }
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
    if (dropped.empty()) {
        return "";
    }
    std::string text = "merged to fit: ";
    std::uint64_t restPixels = 0;
    for (std::size_t k = 0; k < dropped.size(); ++k) {
        const DroppedColour& colour = dropped[k];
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
    return text + "; ";
}

std::string DescribeSource(PaletteSource source, Console target) {
    switch (source) {
    case PaletteSource::KeptIndices:
        return "at the picture's own palette entries";
    case PaletteSource::PaletteFile:
        return "from the palette file";
    case PaletteSource::Rounded:
        return std::string("rounded for the ") + ConsoleName(target);
    default:
        return std::string("chosen for the ") + ConsoleName(target);
    }
}

int Prepare(const PrepareArgs& args) {
    CheckPaths(args);
    const RunOptions run = ReadOptions(args);
    const PrepareOptions& options = run.Options;
    Picture picture;
    try {
        picture = LoadPicture(args.InputPath);
    } catch (const std::exception& error) {
        std::throw_with_nested(
            std::runtime_error("Couldn't load " + Quoted(args.InputPath) + ": " + error.what()));
    }
    const PreparedPicture prepared = PreparePicture(picture, options);
    const Bytes bmp = EncodeBmp4(prepared.Image);

    // The preview goes first, and away again if the picture can't be written, so a failed run
    // leaves neither file behind.
    if (!args.PreviewPath.empty()) {
        const IndexedImage shown = PadToWholeTiles(prepared.Image);
        SavePngRgba(args.PreviewPath, shown.Width, shown.Height, ToRgba(shown));
    }
    try {
        WriteBinaryFile(args.OutputPath, bmp);
    } catch (const std::exception&) {
        if (!args.PreviewPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove(PathFromUtf8(args.PreviewPath), ignored);
        }
        throw;
    }

    for (const std::vector<std::string>* warnings : {&run.PaletteWarnings, &prepared.Warnings}) {
        for (const std::string& warning : *warnings) {
            PrintError("%s: warning: %s\n", Program, warning.c_str());
        }
    }
    char error[32];
    std::snprintf(error, sizeof error, "%.2f", prepared.MeanError);
    PrintProgress("Wrote %s: %dx%d, %d colour%s %s, mean error %s; %s%s.\n",
                  Quoted(args.OutputPath).c_str(), prepared.Image.Width, prepared.Image.Height,
                  prepared.ColoursUsed, prepared.ColoursUsed == 1 ? "" : "s",
                  DescribeSource(prepared.Source, options.Target).c_str(), error,
                  DescribeDropped(prepared.Dropped).c_str(),
                  DescribeMerges(prepared.Merged).c_str());
    return 0;
}

} // namespace

int RunPrepare(int argc, char** argv) {
    CLI::App app(Description, Program);
    PrepareArgs args;
    app.add_option("IN", args.InputPath, "picture to prepare: PNG, BMP, GIF or JPEG")
        ->required()
        ->option_text("FILE");
    app.add_option("-o,--output", args.OutputPath, "4-bit BMP to write (required)")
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
                   "also write the picture as the console shows it, as a PNG of whole 8x8 tiles")
        ->option_text("FILE");
    app.footer(Footer);
    AddVersionFlag(app, Program);
    try {
        ParseArguments(app, ArgumentsOf(argc, argv));
    } catch (const CLI::ParseError& stop) {
        return ReportParseStop(Program, app, stop);
    }
    try {
        return Prepare(args);
    } catch (const std::exception&) {
        return ReportRunFailure(Program);
    }
}

} // namespace kestrow
