#pragma once

namespace kestrow {

// Runs kestrow-bank with the process's arguments and returns its exit status: 0 when every
// output was written (or for --help and --version), 1 after printing one error line.
int RunBank(int argc, char** argv);

} // namespace kestrow
