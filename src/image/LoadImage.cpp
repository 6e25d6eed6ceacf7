// Placeholder until this stage is built: every entry point refuses to run.
#include "image/IndexedImage.hpp"
#include <stdexcept>

namespace kestrow {

IndexedImage LoadImage(const std::string&, std::int32_t) { throw std::logic_error("not built yet"); }
} // namespace kestrow
