// The preview of kestrow-sprites' stage: each frame's table drawn at its place in the layout,
// with its origin, over colour 0. The stage's outputs are checked through the program
// (tests/sprites/).
#include "metasprite/SpriteSheets.hpp"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

Tile TileWith(std::initializer_list<std::pair<int, std::uint8_t>> pixels) {
    Tile tile;
    for (const auto& [at, colour] : pixels) {
        tile.Pixels[static_cast<std::size_t>(at)] = colour;
    }
    return tile;
}

std::uint8_t At(const IndexedImage& image, int x, int y) {
    return image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
}

int OpaquePixels(const IndexedImage& image) {
    int count = 0;
    for (const std::uint8_t pixel : image.Pixels) {
        count += pixel != 0 ? 1 : 0;
    }
    return count;
}

TEST(RenderMetaspritePreview, DrawsEachFrameAtItsCornerPlusItsOrigin) {
    PreviewLayout layout;
    layout.Width = 16;
    layout.Height = 8;
    layout.FrameCorners = {{0, 0}, {8, 0}};
    const IndexedImage preview = RenderMetaspritePreview(
        layout, {{0, 0}, {4, 2}}, {{{0, 0, 0}}, {{-4, -2, 1}}},
        {{TileWith({{0, 1}}), TileWith({{63, 2}})}, 0, false}, {{9, 9, 9}, {200, 0, 0}});
    EXPECT_EQ(preview.Width, 16);
    EXPECT_EQ(preview.Height, 8);
    EXPECT_EQ(preview.Palette.size(), 16u);
    EXPECT_EQ(preview.Palette[1], (Color{200, 0, 0}));
    EXPECT_EQ(At(preview, 0, 0), 1);
    EXPECT_EQ(At(preview, 15, 7), 2);
    EXPECT_EQ(OpaquePixels(preview), 2);
}

} // namespace
} // namespace kestrow
