// Placeholder until this stage is built: every entry point refuses to run.
#include "decompress/Stm.hpp"
#include <stdexcept>

namespace kestrow {

StmDecoded DecompressStm(const std::vector<std::uint8_t>&, std::size_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
