#pragma once

namespace kestrow {

// Parses the command line and performs one conversion; returns the exit status (0 or 1).
int RunCli(int argc, char** argv);

} // namespace kestrow
