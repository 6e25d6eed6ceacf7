// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/Stc0.hpp"
#include <stdexcept>

namespace kestrow {

std::uint8_t EncodeStc0Group(const std::uint8_t*, std::uint8_t*, int&) { throw std::logic_error("not built yet"); }
std::vector<std::uint8_t> CompressStc0(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
