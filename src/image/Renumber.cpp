/*
 * Moves an indexed image onto another palette by colour. EntriesShown marks which of the 256
 * entries the pixels use, and FindEntryFor finds each one's colour in the target palette, same
 * index first. FindColourOutside reports the first colour without a match; RenumberToPalette maps
 * every used entry to its match and rewrites each pixel through that table, so entries no pixel
 * uses are never looked up.
 */
#include "image/Renumber.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace kestrow {
namespace {

// Which of the 256 possible entries the pixels show.
std::array<bool, 256> EntriesShown(const IndexedImage& image) {
    std::array<bool, 256> shown{};
    for (const std::uint8_t index : image.Pixels) {
        shown[index] = true;
    }
    return shown;
}

// The entry of `palette` that takes over entry `index` of `image`, if `palette` has its colour.
std::optional<std::uint8_t> FindEntryFor(const IndexedImage& image, std::size_t index,
                                         const std::vector<Color>& palette) {
    // at throws std::out_of_range for a pixel entry past the image's own palette; the loop bound
    // in FindColourOutside never asks for one.
    const Color& colour = image.Palette.at(index);
    // Trying the same index first leaves an image already in the palette's order unchanged even
    // when the colour also sits at a lower entry.
    if (index < palette.size() && palette[index] == colour) {
        return static_cast<std::uint8_t>(index);
    }
    const auto found = std::find(palette.begin(), palette.end(), colour);
    // A palette past 256 entries can't be addressed by a pixel; its later entries don't count.
    if (found == palette.end() || found - palette.begin() > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(found - palette.begin());
}

} // namespace

std::optional<Color> FindColourOutside(const IndexedImage& image,
                                       const std::vector<Color>& palette) {
    const std::array<bool, 256> shown = EntriesShown(image);
    for (std::size_t index = 0; index < image.Palette.size() && index < shown.size(); ++index) {
        if (shown[index] && !FindEntryFor(image, index, palette)) {
            return image.Palette[index];
        }
    }
    return std::nullopt;
}

IndexedImage RenumberToPalette(const IndexedImage& image, const std::vector<Color>& palette) {
    const std::array<bool, 256> shown = EntriesShown(image);
    // Entries no pixel shows stay 0 here, and the pixel loop never reads them.
    std::array<std::uint8_t, 256> entryOf{};
    for (std::size_t index = 0; index < shown.size(); ++index) {
        if (!shown[index]) {
            continue;
        }
        const std::optional<std::uint8_t> entry = FindEntryFor(image, index, palette);
        if (!entry) {
            throw std::invalid_argument("the palette lacks a colour the image shows");
        }
        entryOf[index] = *entry;
    }
    IndexedImage renumbered;
    renumbered.Width = image.Width;
    renumbered.Height = image.Height;
    renumbered.Palette = palette;
    renumbered.Pixels.reserve(image.Pixels.size());
    for (const std::uint8_t index : image.Pixels) {
        renumbered.Pixels.push_back(entryOf[index]);
    }
    return renumbered;
}

} // namespace kestrow
