// Placeholder until this stage is built: every entry point refuses to run.
#include "decompress/Stc4.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> DecompressStc4(const std::vector<std::uint8_t>&, std::size_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
