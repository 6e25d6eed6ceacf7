#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Raw aPLib stream (described in decompress/ApLib.hpp, no header) of the input in as few bytes as
// the parse finds: an optimal parse over every item the format has, never larger than
// CompressApLib's stream. Slower than CompressApLib, and it needs about 40 bytes of memory per
// input byte.
std::vector<std::uint8_t> CompressApLibOptimal(const std::vector<std::uint8_t>& input);

} // namespace kestrow
