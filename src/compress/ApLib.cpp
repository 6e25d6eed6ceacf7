// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/ApLib.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> CompressApLib(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
