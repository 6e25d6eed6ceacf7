// Placeholder until this stage is built: every entry point refuses to run.
#include "decompress/PsGaiden.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> DecompressPsGaiden(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
