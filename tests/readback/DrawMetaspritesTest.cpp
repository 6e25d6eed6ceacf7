// Frame tables drawn back as the console shows them: signed offsets from the drawing position,
// tile numbers counted from the first tile, 8x16 pairs that ignore bit 0 of the tile number,
// colour 0 transparent, earlier entries in front.
#include "readback/DrawMetasprites.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Builds a tile of colour 0 with the given (index, colour) pairs set. The index is row-major
// within the 8x8 tile, so 0 is the top-left pixel and 63 the bottom-right.
Tile TileWith(std::initializer_list<std::pair<int, std::uint8_t>> pixels) {
    Tile tile;
    for (const auto& [at, colour] : pixels) {
        tile.Pixels[static_cast<std::size_t>(at)] = colour;
    }
    return tile;
}

// Tile 0 marks its top-left corner, tile 1 its bottom-right.
const std::vector<Tile> Corners = {TileWith({{0, 1}}), TileWith({{63, 2}})};

std::uint8_t At(const IndexedImage& image, int x, int y) {
    return image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
}

// Counts the non-zero pixels, so a test can show that nothing beyond the expected dots was drawn.
int OpaquePixels(const IndexedImage& image) {
    int count = 0;
    for (const std::uint8_t pixel : image.Pixels) {
        count += pixel != 0 ? 1 : 0;
    }
    return count;
}

TEST(DrawMetasprite, OffsetsAreSignedAndCountFromTheDrawingPosition) {
    // The drawing position is (8, 8) and the first tile is 5. Entry (-8, -8, 5) puts tile 0 of the
    // list at (0, 0), and entry (0, 0, 6) puts tile 1 at (8, 8), so its bottom-right corner lands
    // at (15, 15).
    const IndexedImage frame =
        DrawFrame(16, 16, 8, 8, {{-8, -8, 5}, {0, 0, 6}}, {Corners, 5, false}, {});
    EXPECT_EQ(At(frame, 0, 0), 1);
    EXPECT_EQ(At(frame, 15, 15), 2);
    EXPECT_EQ(OpaquePixels(frame), 2);
}

TEST(DrawMetasprite, EightBySixteenSpritesShowAnEvenTileAndTheOneAfterIt) {
    // Tile numbers 0 and 1 both draw the pair with tile 0 above tile 1. Tile 0's corner lands at
    // (0, 0) and tile 1's corner at (7, 15).
    for (const std::int32_t tile : {0, 1}) {
        const IndexedImage frame = DrawFrame(8, 16, 0, 0, {{0, 0, tile}}, {Corners, 0, true}, {});
        EXPECT_EQ(At(frame, 0, 0), 1) << tile;
        EXPECT_EQ(At(frame, 7, 15), 2) << tile;
        EXPECT_EQ(OpaquePixels(frame), 2) << tile;
    }
}

TEST(DrawMetasprite, EarlierEntriesAreInFrontAndColourZeroShowsWhatIsBehind) {
    const std::vector<Tile> tiles = {TileWith({{0, 3}, {1, 3}}), TileWith({{0, 4}, {2, 4}})};
    // Both entries sit at (0, 0). The first entry's colour 3 wins at x 0 and 1. The second entry's
    // colour 4 shows only at x 2, where the first tile is colour 0.
    const IndexedImage frame = DrawFrame(8, 8, 0, 0, {{0, 0, 0}, {0, 0, 1}}, {tiles, 0, false}, {});
    EXPECT_EQ(At(frame, 0, 0), 3);
    EXPECT_EQ(At(frame, 1, 0), 3);
    EXPECT_EQ(At(frame, 2, 0), 4);
    EXPECT_EQ(OpaquePixels(frame), 3);
}

TEST(DrawMetasprite, LeavesOutWhatFallsOffTheCanvasAndRefusesMissingTiles) {
    const IndexedImage clipped =
        DrawFrame(4, 4, 0, 0, {{-7, -7, 1}, {-8, -8, 1}, {3, 3, 0}}, {Corners, 0, false}, {});
    EXPECT_EQ(At(clipped, 0, 0), 2);
    EXPECT_EQ(At(clipped, 3, 3), 1);
    EXPECT_EQ(OpaquePixels(clipped), 2);
    try {
        // With two tiles loaded at tile 1, only tile numbers 1 and 2 exist, so an entry naming
        // tile 3 is refused.
        DrawFrame(8, 8, 0, 0, {{0, 0, 3}}, {Corners, 1, true}, {});
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "An entry shows tile 3, which is not among the 2 tiles "
                                   "loaded at tile 1.");
    }
}

} // namespace
} // namespace kestrow
