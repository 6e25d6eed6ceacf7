#pragma once

#include "image/IndexedImage.hpp"

#include <optional>
#include <vector>

namespace kestrow {

// Moving a picture onto another palette that holds its colours, for pictures drawn with the same
// colours in different orders. Only the entries its pixels show count: an entry no pixel shows
// changes nothing on screen.

// The colour of the lowest entry that a pixel of the image shows and `palette` lacks; nothing
// when `palette` holds every colour the image shows.
std::optional<Color> FindColourOutside(const IndexedImage& image, const std::vector<Color>& palette);

// The image drawn with `palette`: each pixel's entry becomes one of `palette` with the same
// colour, its own index when that holds the colour, else the lowest that does, so that no pixel
// changes colour and an image already drawn in `palette`'s order is left as it is. Throws
// std::invalid_argument when `palette` lacks a colour the image shows (see FindColourOutside).
IndexedImage RenumberToPalette(const IndexedImage& image, const std::vector<Color>& palette);

} // namespace kestrow
