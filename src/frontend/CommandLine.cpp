#include "frontend/CommandLine.hpp"

#include "frontend/Messages.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrow {

const char* KestrowVersion() {
    return KESTROW_VERSION;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ParseArguments(CLI::App& app, std::vector<std::string> args) {
    std::reverse(args.begin(), args.end());
    app.parse(args);
}

int ReportParseStop(const std::string& program, const CLI::App& app, const CLI::ParseError& stop) {
    if (stop.get_exit_code() == 0) {
        // --help and --version: the library prints their text on standard output.
        return app.exit(stop);
    }
    PrintError("%s: %s\n", program.c_str(), stop.what());
    return 1;
}

void AddVersionFlag(CLI::App& app, const std::string& program) {
    app.set_version_flag("--version", program + " " + KestrowVersion());
}

} // namespace kestrow
