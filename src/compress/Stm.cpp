// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/Stm.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> CompressStm(const std::vector<std::uint8_t>&, std::int32_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
