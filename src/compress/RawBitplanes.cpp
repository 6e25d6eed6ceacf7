// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/RawBitplanes.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> CompressRaw1Bpp(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
std::vector<std::uint8_t> CompressRaw2Bpp(const std::vector<std::uint8_t>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
