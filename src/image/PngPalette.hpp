#pragma once

#include "base/Bytes.hpp"
#include "image/Picture.hpp"

#include <optional>
#include <vector>

namespace kestrow {

// The palette an indexed PNG (colour type 3) stores: its PLTE entries in order, each with the
// opacity its tRNS entry gives (255 where tRNS gives none). Read from the chunks alone, without
// decoding the image; nothing for any other file, or for one whose chunks break off first.
std::optional<std::vector<RgbaColor>> ReadPngPalette(const Bytes& bytes);

} // namespace kestrow
