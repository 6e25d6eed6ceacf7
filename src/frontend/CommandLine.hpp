#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace kestrow {

// The conventions every companion program (kestrow-inspect, kestrow-bank, kestrow-prepare) keeps
// on its command line, around the option library.

// The version of this build, the same for every program.
const char* KestrowVersion();

// The arguments after the program name, as strings.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Parses `args` with `app`. An option given an empty value ends the parse with "--name needs a
// value." (a ParseError); so does "--name=" with nothing after the "=", which the library alone
// would read as --name followed by its value in the next argument.
void ParseArguments(CLI::App& app, std::vector<std::string> args);

// What a parse that stopped ends in: the help or version text on standard output with status 0,
// or one line "program: message" on standard error with status 1. An unexpected argument that
// misspells an option of the (sub)command that refused it, or one of `otherOptions` (options
// taken out before the parse), gets a suggestion: "... --colors. Did you mean --colours?"
int ReportParseStop(const std::string& program, const CLI::App& app, const CLI::ParseError& stop,
                    const std::vector<std::string>& otherOptions = {});

// What a run that failed ends in, called from the handler of the exception that stopped it: one
// line "program: message" on standard error (a fixed message when memory ran out), with the
// system's reason when a file was refused ("Couldn't open file: a.bin (Permission denied)"),
// status 1.
int ReportRunFailure(const std::string& program);

// Adds --version, which prints "program VERSION".
void AddVersionFlag(CLI::App& app, const std::string& program);

// Makes the help flag print the whole program's help wherever it stands, also after a
// subcommand: the synopsis (one or more lines, ending in a newline), the program's description
// and options, then every subcommand with its description, options and footer, then the
// program's footer. Applies to `app` and to the subcommands it has so far and gets later.
void UseWholeProgramHelp(CLI::App& app, const std::string& synopsis);

} // namespace kestrow
