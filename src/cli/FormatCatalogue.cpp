// Placeholder until this stage is built: every entry point refuses to run.
#include "cli/FormatCatalogue.hpp"
#include <stdexcept>

namespace kestrow {

const char* CompressionFormatName(CompressionFormat) { throw std::logic_error("not built yet"); }
const char* CompressionFormatFileExtension(CompressionFormat) { throw std::logic_error("not built yet"); }
bool SupportsTiles(CompressionFormat) { throw std::logic_error("not built yet"); }
bool SupportsTilemap(CompressionFormat) { throw std::logic_error("not built yet"); }
} // namespace kestrow
