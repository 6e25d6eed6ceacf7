#include "frontend/CommandLine.hpp"

#include "base/Files.hpp"
#include "frontend/Messages.hpp"
#include "frontend/OptionSuggestion.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace kestrow {
namespace {

// Whether `app` or any of its subcommands has an option of this name that takes a value.
bool TakesValue(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option != nullptr && option->get_items_expected_max() > 0) {
        return true;
    }
    for (const CLI::App* subcommand : app.get_subcommands({})) {
        if (TakesValue(*subcommand, name)) {
            return true;
        }
    }
    return false;
}

// Ends the parse when an option of `app`, or of a subcommand it parsed, was given an empty value:
// a file name, a format word or a number is never empty.
void RefuseEmptyValues(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->nonpositional() && option->get_items_expected_max() > 0) {
            for (const std::string& value : option->results()) {
                if (value.empty()) {
                    throw CLI::ArgumentMismatch(option->get_name() + " needs a value.");
                }
            }
        }
    }
    for (const CLI::App* subcommand : app.get_subcommands()) {
        RefuseEmptyValues(*subcommand);
    }
}

// The arguments that `app`, or the first subcommand it parsed that refuses them, could not place,
// in the order they were given, with the (sub)command that refused them.
struct Unexpected {
    const CLI::App* RefusedBy = nullptr;
    std::vector<std::string> Arguments;
};

Unexpected UnexpectedArguments(const CLI::App& app) {
    if (!app.get_allow_extras() && app.remaining_size() > 0) {
        return {&app, app.remaining()};
    }
    for (const CLI::App* subcommand : app.get_subcommands()) {
        Unexpected unexpected = UnexpectedArguments(*subcommand);
        if (!unexpected.Arguments.empty()) {
            return unexpected;
        }
    }
    return {};
}

// The names of the options of `app` as they are typed: "--tiles", "-o".
std::vector<std::string> OptionNamesOf(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
        for (const std::string& name : option->get_snames()) {
            names.push_back("-" + name);
        }
    }
    return names;
}

// Indents every line but the first by `indent` spaces.
std::string IndentFollowingLines(const std::string& text, const std::string& indent) {
    std::string indented;
    for (const char c : text) {
        indented += c;
        if (c == '\n') {
            indented += indent;
        }
    }
    return indented;
}

// The help of the whole program, whichever part of it was asked for.
class WholeProgramFormatter : public CLI::Formatter {
public:
    explicit WholeProgramFormatter(std::string synopsis) : Synopsis(std::move(synopsis)) {}

    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) {
            return make_expanded(app);
        }
        const CLI::App* root = app;
        while (root->get_parent() != nullptr) {
            root = root->get_parent();
        }
        std::string help = Synopsis;
        const std::string description = make_description(root);
        if (!description.empty()) {
            help += "\n" + description;
        }
        help += make_groups(root, CLI::AppFormatMode::All);
        help += make_subcommands(root, CLI::AppFormatMode::All);
        const std::string footer = make_footer(root);
        if (!footer.empty()) {
            help += "\n" + footer;
        }
        return help;
    }

    // A subcommand's name, description and options as the library lays them out, then its
    // footer, which the library leaves out of this form.
    std::string make_expanded(const CLI::App* subcommand) const override {
        std::string text = CLI::Formatter::make_expanded(subcommand);
        const std::string footer = subcommand->get_footer();
        if (!footer.empty()) {
            text += "  " + IndentFollowingLines(footer, "  ") + "\n";
        }
        return text;
    }

private:
    std::string Synopsis;
};

void SetFormatter(CLI::App& app, const std::shared_ptr<CLI::FormatterBase>& formatter) {
    app.formatter(formatter);
    for (CLI::App* subcommand : app.get_subcommands({})) {
        SetFormatter(*subcommand, formatter);
    }
}

} // namespace

const char* KestrowVersion() {
    return KESTROW_VERSION;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ParseArguments(CLI::App& app, std::vector<std::string> args) {
    std::vector<std::string> split;
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        if (*arg == "--") {
            split.insert(split.end(), arg, args.end());
            break;
        }
        const std::size_t equals = arg->find('=');
        if (arg->rfind("--", 0) == 0 && equals + 1 == arg->size() &&
            TakesValue(app, arg->substr(0, equals))) {
            split.push_back(arg->substr(0, equals));
            split.emplace_back();
        } else {
            split.push_back(*arg);
        }
    }
    // A leading '/' is a path on every system; the library would take it for an option on
    // Windows, where such options are its default.
    app.allow_windows_style_options(false);
    for (CLI::App* command : app.get_subcommands({})) {
        command->allow_windows_style_options(false);
    }
    // The library takes the arguments last first.
    std::reverse(split.begin(), split.end());
    app.parse(split);
    RefuseEmptyValues(app);
}

int ReportParseStop(const std::string& program, const CLI::App& app, const CLI::ParseError& stop,
                    const std::vector<std::string>& otherOptions) {
    if (stop.get_exit_code() == 0) {
        // --help and --version: the library prints their text on standard output.
        return app.exit(stop);
    }
    std::string message = stop.what();
    const Unexpected unexpected = UnexpectedArguments(app);
    if (dynamic_cast<const CLI::ExtrasError*>(&stop) != nullptr &&
        unexpected.RefusedBy != nullptr) {
        // The library lists several unexpected arguments last first.
        if (unexpected.Arguments.size() > 1) {
            message = "The following arguments were not expected:";
            for (const std::string& arg : unexpected.Arguments) {
                message += " " + arg;
            }
        }
        std::vector<std::string> known = OptionNamesOf(*unexpected.RefusedBy);
        known.insert(known.end(), otherOptions.begin(), otherOptions.end());
        for (const std::string& arg : unexpected.Arguments) {
            const std::optional<std::string> meant =
                arg.rfind('-', 0) == 0 ? SuggestOption(arg, known) : std::nullopt;
            if (meant) {
                message += ". Did you mean " + *meant + "?";
                break;
            }
        }
    }
    PrintError("%s: %s\n", program.c_str(), message.c_str());
    return 1;
}

int ReportRunFailure(const std::string& program) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PrintError("%s: Out of memory -- the run was stopped.\n", program.c_str());
    } catch (const std::exception& error) {
        std::string message = error.what();
        // What the system said of a file it refused ("Permission denied") ends the line.
        const std::string reason = FindSystemReason(error);
        if (!reason.empty()) {
            message += " (" + reason + ")";
        }
        PrintError("%s: %s\n", program.c_str(), message.c_str());
    }
    return 1;
}

void AddVersionFlag(CLI::App& app, const std::string& program) {
    app.set_version_flag("--version", program + " " + KestrowVersion(),
                         "show the version and exit");
}

void UseWholeProgramHelp(CLI::App& app, const std::string& synopsis) {
    SetFormatter(app, std::make_shared<WholeProgramFormatter>(synopsis));
}

} // namespace kestrow
