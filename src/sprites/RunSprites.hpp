#pragma once

namespace kestrow {

// Runs kestrow-sprites with the process's arguments and returns its exit status: 0 when every
// output was written (or for --help and --version), 1 after printing one error line.
int RunSprites(int argc, char** argv);

} // namespace kestrow
