// Placeholder until this stage is built: every entry point refuses to run.
#include "compress/PsGaiden.hpp"
#include <stdexcept>

namespace kestrow {

std::vector<std::uint8_t> CompressPsGaidenTiles(const std::vector<Tile>&) { throw std::logic_error("not built yet"); }
} // namespace kestrow
