// Placeholder until this stage is built: every entry point refuses to run.
#include "output/Tilemap.hpp"
#include <stdexcept>

namespace kestrow {

std::array<std::uint8_t, 2> PackTilemapEntry(const TilemapEntry&) { throw std::logic_error("not built yet"); }
std::vector<TilemapEntry> OffsetTilemapTileIndices(const std::vector<TilemapEntry>&, std::int32_t) { throw std::logic_error("not built yet"); }
std::string FormatTilemapAsSmsHex(const std::vector<TilemapEntry>&, std::int32_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
