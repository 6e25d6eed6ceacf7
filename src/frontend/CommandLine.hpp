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

// Parses `args` with `app` (the options the library reads; CLI11 wants them in reverse order).
void ParseArguments(CLI::App& app, std::vector<std::string> args);

// What a parse that stopped ends in: the help or version text on standard output with status 0,
// or one line "program: message" on standard error with status 1.
int ReportParseStop(const std::string& program, const CLI::App& app, const CLI::ParseError& stop);

// Adds --version, which prints "program VERSION".
void AddVersionFlag(CLI::App& app, const std::string& program);

} // namespace kestrow
