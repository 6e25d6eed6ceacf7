// Placeholder until this stage is built: every entry point refuses to run.
#include "tiles/TileSet.hpp"
#include <stdexcept>

namespace kestrow {

TileSet ExtractTiles(const IndexedImage&, bool, bool, bool, bool, bool) { throw std::logic_error("not built yet"); }
} // namespace kestrow
