// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/Stc4.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> CompressStc4(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
