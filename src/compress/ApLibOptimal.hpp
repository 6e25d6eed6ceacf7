#pragma once

#include <cstdint>
#include <vector>

namespace kestrow {

// Raw aPLib stream (described in decompress/ApLib.hpp, no header) of the input in as few bytes as
// the parse finds: an optimal parse over every item the format has, never larger than
// CompressApLib's stream. Tens of times slower than CompressApLib (about 40 ms for a screen's
// 14 KiB of tiles), and it needs about 130 bytes of memory per input byte at 1 MiB (a few MiB for
// a screen); an input over 4 MiB gets CompressApLib's stream.
std::vector<std::uint8_t> CompressApLibOptimal(const std::vector<std::uint8_t>& input);

} // namespace kestrow
