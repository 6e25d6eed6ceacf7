#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Whole file contents, encoded streams and decoded data alike.
using Bytes = std::vector<std::uint8_t>;

} // namespace kestrow
