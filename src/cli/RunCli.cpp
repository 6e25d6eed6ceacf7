// Placeholder until this stage is built: every entry point refuses to run.
#include "cli/RunCli.hpp"
#include <stdexcept>

namespace kestrow {

int RunCli(int, char**) { throw std::logic_error("not built yet"); }
} // namespace kestrow
