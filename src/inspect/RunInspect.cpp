// The kestrow-inspect front end: reads the subcommand and its options, runs the subcommand, and
// is the only part of the program that prints errors or picks the exit status.
#include "inspect/RunInspect.hpp"

#include "base/Console.hpp"
#include "base/Text.hpp"
#include "frontend/CommandLine.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "inspect/Commands.hpp"

#include <exception>
#include <string>
#include <vector>

namespace kestrow {
namespace {

std::string Synopsis() {
    return "Usage: kestrow-inspect render --tiles FILE[:F]... -o FILE [options]\n"
           "       kestrow-inspect sizes IMAGE [extraction options]\n"
           "       kestrow-inspect check IMAGE [extraction options] [--console " +
           ConsoleWordChoice() +
           "]\n"
           "                             [--max-tiles N] [--werror] [--tilemap-format F]\n"
           "       kestrow-inspect --help | --version\n";
}

} // namespace

int RunInspect(int argc, char** argv) {
    CLI::App app("Reads what kestrow wrote and shows it, and checks images before they are\n"
                 "converted.",
                 ProgramName);
    app.set_help_flag("-h,--help", "show this help and exit");
    AddVersionFlag(app, ProgramName);
    // As in kestrow, a repeated option's last value counts; a flag takes no value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->disable_flag_override();
    app.require_subcommand(0, 1);

    RenderArgs renderArgs;
    CLI::App* render = app.add_subcommand(
        "render", "draws converted data as the video hardware shows it and saves it as a PNG");
    AddRenderOptions(*render, renderArgs);
    SizesArgs sizesArgs;
    CLI::App* sizes = app.add_subcommand(
        "sizes", "converts IMAGE in memory and lists the size of its tile data and its\n"
                 "tilemap in every format, smallest first; a format that can't hold the data is\n"
                 "listed with the reason. A format with an encoder of smaller streams (the one\n"
                 "kestrow-bank uses with --best) is listed a second time, as FORMAT --best");
    AddSizesOptions(*sizes, sizesArgs);
    CheckArgs checkArgs;
    CLI::App* check = app.add_subcommand(
        "check", "converts IMAGE in memory and tells what will go wrong with it on the\n"
                 "console: tiles that don't fit, palette entries a cell can't show, source\n"
                 "colours the console shows alike, padding, and more");
    AddCheckOptions(*check, checkArgs);
    // Arguments before a subcommand are kept for the message below; the subcommands, made
    // before this, refuse what they don't know.
    app.allow_extras();
    UseWholeProgramHelp(app, Synopsis());

    std::vector<std::string> args = ArgumentsOf(argc, argv);
    try {
        // kestrow's extraction options, after the subcommands that convert an image; the
        // subcommand is the first argument of any command line that runs one.
        const std::string first = args.empty() ? "" : args.front();
        const bool takesExtraction = first == "sizes" || first == "check";
        if (first == "sizes") {
            sizesArgs.Extraction = TakeExtractionOptions(args, 1);
        } else if (first == "check") {
            checkArgs.Extraction = TakeExtractionOptions(args, 1);
        }
        try {
            ParseArguments(app, args);
        } catch (const CLI::ParseError& stop) {
            return ReportParseStop(ProgramName, app, stop,
                                   takesExtraction ? ExtractionOptionNames()
                                                   : std::vector<std::string>());
        }
        if (!app.remaining().empty()) {
            throw UsageError("Unknown subcommand " + Quoted(app.remaining().front()) +
                             " (use render, sizes or check). Try --help.");
        }
        if (app.got_subcommand(render)) {
            return RunRender(renderArgs);
        }
        if (app.got_subcommand(sizes)) {
            return RunSizes(sizesArgs);
        }
        if (app.got_subcommand(check)) {
            return RunCheck(checkArgs);
        }
        throw UsageError("No subcommand given (render, sizes or check). Try --help.");
    } catch (const std::exception&) {
        return ReportRunFailure(ProgramName);
    }
}

} // namespace kestrow
