// Placeholder until this stage is built: every entry point refuses to run.
#include "output/Savers.hpp"
#include <stdexcept>

namespace kestrow {

void SaveTilesBin(const std::string&, const std::vector<Tile>&, CompressionFormat) { throw std::logic_error("not built yet"); }
void SaveTilemapBin(const std::string&, const std::vector<TilemapEntry>&, std::int32_t, CompressionFormat, std::int32_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
