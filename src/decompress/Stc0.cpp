// Placeholder until this stage is built: every entry point refuses to run.
#include "decompress/Stc0.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> DecompressStc0(const std::vector<std::uint8_t>&, std::size_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
