#pragma once

#include "base/Bytes.hpp"
#include "image/Picture.hpp"

#include <optional>

namespace kestrow {

// Whether the bytes start with the PNG signature.
bool IsPngFile(const Bytes& bytes);

// Reads a PNG whose pixels are palette entries (colour type 3, 1/2/4/8 bits), keeping the PLTE
// entries in their order with the opacity tRNS gives each (255 where it gives none). Returns
// nothing for a PNG of another colour type; throws ImageLoadError for a file it cannot read.
std::optional<Picture> ReadIndexedPng(const Bytes& bytes);

} // namespace kestrow
